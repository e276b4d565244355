// The standard headers most of the project includes, compiled once per
// build configuration and reused by every library and program (see
// cmake/PrecompiledHeaders.cmake): parsing them was most of the cost of a
// typical source file. Sources still include what they use.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
