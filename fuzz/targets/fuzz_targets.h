// The entry functions of the fuzz targets. Each takes one input of any
// bytes and checks the invariants of the code it drives with FUZZ_CHECK.
// The libFuzzer programs (fuzz/*_fuzzer.cpp) and the replay test of the
// kept inputs (tests/fuzz/) call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovetrax::fuzz {

// The input as a part file: read line by line and classified by the part
// reader; the fields of every trailer taken as the recover job takes them.
void FuzzPartReader(const std::uint8_t* data, std::size_t size);

// The input as a VEK text, a run of its lines and what a transport did to
// each: the mended lines against a model that knows every line's number.
void FuzzLineMender(const std::uint8_t* data, std::size_t size);

// The input as a saved message or mailbox: the kind its first bytes tell,
// then its decoded texts read by the part reader's rules.
void FuzzMessageReader(const std::uint8_t* data, std::size_t size);

// The input as lines holding parity parts: each part taken checked against
// the format's rules and gathered into a set, whose rebuild plan and
// rebuild stay in range.
void FuzzParityReader(const std::uint8_t* data, std::size_t size);

// The input as a VEK text, decoded in a scratch directory of its own.
void FuzzVekDecoder(const std::uint8_t* data, std::size_t size);

// ESC and the input as terminal bytes; the input's first bytes also as a
// PC key to encode.
void FuzzKeyDecoder(const std::uint8_t* data, std::size_t size);

// The input as a K-bytes reply.
void FuzzWholeNumber(const std::uint8_t* data, std::size_t size);

}  // namespace dovetrax::fuzz
