// SHA-256 (FIPS 180-4) of a byte string, small and dependency-free: recordings name the exact
// level file they were made on by it.
#pragma once

#include <string>

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);
