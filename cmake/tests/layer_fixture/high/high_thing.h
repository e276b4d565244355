// A world header.
#pragma once
