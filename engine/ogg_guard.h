// The check a sound file passes before vorbisfile opens it. It refuses only
// what makes the decoding libraries fault; every other file, well formed or
// not, goes to vorbisfile, which plays it or reports why it cannot.
//
// The check is a pure function of the file's bytes: it keeps no state and
// may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum class OggHazard {
  kNone,
  // Among a link's audio pages, a page that vorbisfile's seek skips (a page
  // of another stream, or one of the link's stream without a granule
  // position): a seek can end on it after its read buffer has moved and hand
  // libogg one page's header with another page's body length, which makes
  // libogg move memory with a negative size.
  kStrayPage,
  // The same end of the seek, reached through 64 KB or more of the link's
  // audio without a page start that libogg accepts (damaged pages, other
  // bytes): the seek's 64 KB steps back from a page then find nothing.
  kPagelessStretch,
  // A codebook whose code lengths do not make a whole code tree: libvorbis
  // accepts the header but cannot build the book's decoder; the failed
  // set-up keeps the books it did not build, zeroed, and the next set-up
  // (the next read after a seek) decodes with them, dividing by their
  // dimension of 0 in the residue decoding.
  kUnbuildableCodebook,
  // A codebook of dimension 0 where libvorbis divides or counts by the
  // dimension: a stage book of a residue of type 0 (the partition is divided
  // by it), or a lattice book (counting its values per dimension never ends).
  kZeroDimensionCodebook,
};

// The hazard of a file's bytes, kNone for a file vorbisfile may open.
OggHazard FindOggHazard(const uint8_t* data, size_t size);
// The same for an open file, read whole from its start and left there.
OggHazard FindOggHazard(std::FILE* file);
// A few words for the decoder messages on stderr.
const char* OggHazardText(OggHazard hazard);

// The parts of the check that the tests take one at a time.
namespace ogg_guard {

// The checksum a page's header carries: CRC-32 with the polynomial
// 0x04C11DB7, not reflected, from 0, over the page with the field taken as 0.
uint32_t PageChecksum(const uint8_t* page, size_t size);

// Bits of a Vorbis packet, least significant first; a read past the end
// gives -1 and every read after it too, as libvorbis's bit reader does.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int64_t Read(int bits);  // 0 to 32 bits
  size_t ConsumedBytes() const { return (bit_ + 7) / 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
  bool ended_ = false;
};

// Whether libvorbis can build a decoder from these code lengths (0 marks an
// unused entry): the used entries must fill the code tree exactly, except a
// book of a single entry of length 1; a book with no used entry is fine.
bool WholeCodeTree(const uint8_t* lengths, size_t count);

// The hazard in a Vorbis setup header packet of a stream of `channels`
// channels; kNone also for a header that libvorbis refuses by itself.
OggHazard SetupHazard(const uint8_t* packet, size_t size, int channels);

}  // namespace ogg_guard
