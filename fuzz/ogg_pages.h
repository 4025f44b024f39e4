// Ogg files for the sound readers' fuzz targets: a mutator that keeps the
// page checksums right, so that mutated bytes reach the decoder rather than
// being skipped as damaged pages, and checks on what reaches the libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// libFuzzer's own byte mutator (LLVMFuzzerMutate), or a stand-in.
using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t max_size);

// One mutation of an Ogg file in place, returning its new size (at most
// max_size): a page's body, a header field (flags, granule position, serial,
// sequence number, segment sizes), or the order of pages (a page repeated,
// dropped, moved or taken into another stream, bytes between pages); then
// every page's checksum is made right again. Now and then the bytes are
// mutated as they are, checksums and all.
size_t MutateOggFile(uint8_t* data, size_t size, size_t max_size, unsigned seed, ByteMutator mutate);

// Ends the run with a message when the sound-file check lets through a file
// on which libvorbis cannot set up a decoder for every link. Done before the
// game reads the file.
void CheckDecoderSetUp(const std::u16string& path);

}  // namespace fuzz

// In a fuzz target's source: libFuzzer mutates its inputs with MutateOggFile.
#ifdef ZELK_FUZZ_ENTRY
#define ZELK_FUZZ_OGG_MUTATOR                                                                     \
  extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);                \
  extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) { \
    return fuzz::MutateOggFile(data, size, max_size, seed, LLVMFuzzerMutate);                      \
  }
#else
#define ZELK_FUZZ_OGG_MUTATOR
#endif
