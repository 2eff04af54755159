// Random numbers, bytes and key texts, drawn from OpenSSL's cryptographically secure generator
// (RAND_bytes), so that two calls never repeat each other and no output can be predicted from
// the clock. Every value is uniform over its range (rejection sampling, no modulo bias).
//
// Thread-safe. When the generator fails (it cannot be seeded), the routines raise TException
// "Random generator failed." rather than hand out a predictable value.
#pragma once

#include <string>

// A random number 0 to |n| - 1; n = 0 counts as 10.
int MakeRandomInt(int n);
// count random bytes (any byte value 0-255); empty for a count of 0 or less.
std::string MakeRandom(int count);
// count characters, each one of the 65 characters "A"-"Z", "a"-"z", "0"-"9", "+", "/" and "="
// (the Base64 alphabet followed by its padding character); empty for a count of 0 or less. The
// flag is not used.
std::string MakeRandomKey(int count, bool flag);
