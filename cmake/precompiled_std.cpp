// The anchor of the precompiled standard headers (see precompiled_std.h).
