/*
 * Cuts an Ogg file into pages, changes one of them or their order, and joins the pieces again with
 * fresh checksums. Split hands MutateOggFile pieces that give the input back when joined, so an
 * edit to one piece leaves the bytes of the others alone. The other two functions watch the
 * decoding side: CheckDecoderSetUp tries a libvorbis set-up for each link of a file, and
 * ogg_stream_pagein stands in front of libogg's function of that name. Both abort the process when
 * their check fails.
 */
#include "fuzz/ogg_pages.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/COggVStm.h"
#include "engine/ogg_guard.h"
#include "platform/files.h"

namespace fuzz {

namespace {

using Bytes = std::vector<uint8_t>;

// A piece of the file: a page (header, segment table and body) or other bytes.
struct Piece {
  Bytes bytes;
  bool page = false;
  // Valid for a page only, since another piece may be shorter than 27 bytes. With 2 segments the
  // header is 29 bytes.
  size_t header() const { return 27 + bytes[26]; }
};

// Stops at the first place that does not hold a whole page; everything from there on becomes one
// non-page piece, even if pages follow later.
std::vector<Piece> Split(const uint8_t* data, size_t size) {
  std::vector<Piece> pieces;
  size_t at = 0;
  // The order of the tests matters: each length test keeps the next read inside the data.
  while (at + 27 <= size && std::memcmp(data + at, "OggS", 4) == 0 && at + 27 + data[at + 26] <= size) {
    size_t end = at + 27 + data[at + 26];
    // A segment table of 255 and 10 makes a page of 27 + 2 + 265 = 294 bytes.
    for (size_t k = at + 27; k < at + 27 + data[at + 26]; ++k) end += data[k];
    if (end > size) break;
    pieces.push_back({Bytes(data + at, data + end), true});
    at = end;
  }
  if (at < size) pieces.push_back({Bytes(data + at, data + size), false});
  return pieces;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

size_t MutateOggFile(uint8_t* data, size_t size, size_t max_size, unsigned seed, ByteMutator mutate) {
  std::mt19937 rng(seed);
  std::vector<Piece> pieces = Split(data, size);
  std::vector<size_t> pages;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].page) pages.push_back(i);
  if (pages.empty() || rng() % 10 == 0) return mutate(data, size, max_size);

  // Mostly the first pages, which hold the headers.
  const size_t pick = rng() % 2 ? pages[rng() % std::min<size_t>(pages.size(), 3)] : pages[rng() % pages.size()];
  // A reference into pieces, so it must not be used after an insert or erase there.
  Bytes& page = pieces[pick].bytes;
  const size_t header = pieces[pick].header();
  switch (rng() % 10) {
    case 0: case 1: case 2: {  // the body, at its size
      Bytes body(page.begin() + static_cast<long>(header), page.end());
      if (body.empty()) break;
      // The mutator gets a copy and no room to grow. If it returns fewer bytes, the old tail
      // stays, so the body still fits its segment table.
      Bytes work = body;
      const size_t n = mutate(work.data(), work.size(), work.size());
      std::copy(work.begin(), work.begin() + static_cast<long>(std::min(n, body.size())), page.begin() + static_cast<long>(header));
      break;
    }
    case 3:  // flags
      page[5] ^= static_cast<uint8_t>(1u << (rng() % 3));
      break;
    case 4: {  // granule position
      const int64_t choices[] = {-1, 0, 1, static_cast<int64_t>(rng()), static_cast<int64_t>(rng() % 100000)};
      const int64_t g = choices[rng() % 5];
      for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(g) >> (8 * i));
      break;
    }
    case 5: {  // serial number: another page's, or a new one
      const Bytes& other = pieces[pages[rng() % pages.size()]].bytes;
      Put32(page, 14, rng() % 2 ? static_cast<uint32_t>(rng()) : other[14] | other[15] << 8 | other[16] << 16 | static_cast<uint32_t>(other[17]) << 24);
      break;
    }
    case 6: {  // sequence number
      const uint32_t s = page[18] | page[19] << 8 | page[20] << 16 | static_cast<uint32_t>(page[21]) << 24;
      const uint32_t choices[] = {s + 1, s - 1, 0, static_cast<uint32_t>(rng()), 0xFFFFFFFFu};
      Put32(page, 18, choices[rng() % 5]);
      break;
    }
    case 7: {  // a segment's size, the body following it
      // Without segments the modulo below would divide by zero.
      if (page[26] == 0) break;
      const size_t segment = rng() % page[26];
      size_t at = header;
      for (size_t k = 0; k < segment; ++k) at += page[27 + k];
      const int old_size = page[27 + segment];
      // A size of 255 means the packet goes on in the next segment, so stepping between 254 and
      // 255 joins or splits packets.
      const int new_size = rng() % 2 ? static_cast<int>(rng() % 256) : (old_size == 255 ? 254 : 255);
      page[27 + segment] = static_cast<uint8_t>(new_size);
      if (new_size < old_size) {
        // Cut at this segment's own end, so later segments keep their bytes.
        page.erase(page.begin() + static_cast<long>(at + new_size), page.begin() + static_cast<long>(at + old_size));
      } else {
        Bytes extra(static_cast<size_t>(new_size - old_size));
        for (uint8_t& b : extra) b = static_cast<uint8_t>(rng());
        page.insert(page.begin() + static_cast<long>(at + old_size), extra.begin(), extra.end());
      }
      break;
    }
    case 8: {  // the order of pages
      const size_t other = pages[rng() % pages.size()];
      switch (rng() % 4) {
        case 0: pieces.insert(pieces.begin() + static_cast<long>(other), pieces[pick]); break;
        // The last page left is never dropped.
        case 1: if (pages.size() > 1) pieces.erase(pieces.begin() + static_cast<long>(pick)); break;
        case 2: std::swap(pieces[pick], pieces[other]); break;
        default: {  // into a stream of its own
          Piece copy = pieces[pick];
          Put32(copy.bytes, 14, static_cast<uint32_t>(rng()));
          pieces.insert(pieces.begin() + static_cast<long>(other), copy);
        }
      }
      break;
    }
    default: {  // bytes between pages
      Piece junk;
      // Up to 64 bytes three times in four, otherwise up to 8192.
      junk.bytes.resize(1 + rng() % (rng() % 4 ? 64 : 8192));
      for (uint8_t& b : junk.bytes) b = static_cast<uint8_t>(rng());
      pieces.insert(pieces.begin() + static_cast<long>(pick) + 1, junk);
    }
  }

  Bytes out;
  for (Piece& p : pieces) {
    // Done for untouched pages too; junk has no checksum field to fill.
    if (p.page) Put32(p.bytes, 22, ogg_guard::PageChecksum(p.bytes.data(), p.bytes.size()));
    out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  }
  // The cut may fall inside the last page.
  const size_t n = std::min(out.size(), max_size);
  std::memcpy(data, out.data(), n);
  return n;
}

void CheckDecoderSetUp(const std::u16string& path) {
  std::FILE* file = plat::OpenForReading(path);
  if (!file) return;
  OggVorbis_File decoder;
  if (OpenOggDecoder(file, &decoder) != 0) {
    std::fclose(file);
    return;
  }
  // A chained file has several links, each with its own headers, so one good link proves nothing
  // about the next.
  for (long link = 0; link < ov_streams(&decoder); ++link) {
    vorbis_dsp_state dsp;
    if (vorbis_synthesis_init(&dsp, ov_info(&decoder, static_cast<int>(link))) != 0) {
      std::fprintf(stderr, "fuzz: libvorbis cannot set up a decoder for link %ld of a file the sound-file check let through\n", link);
      std::abort();
    }
    vorbis_dsp_clear(&dsp);
  }
  ov_clear(&decoder);
}

}  // namespace fuzz

// Every page vorbisfile hands to libogg must be one page: a header whose
// segment table adds up to the body it comes with. The fuzz programs take
// libogg's entry in place of the library's own and check that first.
extern "C" int ogg_stream_pagein(ogg_stream_state* stream, ogg_page* page) {
  using PageIn = int (*)(ogg_stream_state*, ogg_page*);
  // RTLD_NEXT finds the definition after this one; a call by plain name would come back here.
  static const PageIn library = reinterpret_cast<PageIn>(dlsym(RTLD_NEXT, "ogg_stream_pagein"));
  long body = 0;
  for (int i = 0; i < page->header[26]; ++i) body += page->header[27 + i];
  if (page->header_len != 27 + page->header[26] || body != page->body_len) {
    std::fprintf(stderr, "fuzz: libogg was handed a page header of %ld bytes with a body of %ld, its segments say %ld\n",
                 page->header_len, page->body_len, body);
    std::abort();
  }
  return library(stream, page);
}
