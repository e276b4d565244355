// The anchor of the precompiled test header (see test_pch.h).
