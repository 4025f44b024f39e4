#include "engine/ogg_guard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// ---- Pages, found the way libogg's page seek finds them ----

// The page checksum's table (see ogg_guard::PageChecksum).
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[i] = r;
  }
  return t;
}();

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Page {
  const uint8_t* p = nullptr;
  size_t at = 0;    // offset of its capture pattern in the file
  size_t size = 0;  // header and body

  size_t end() const { return at + size; }
  bool continued() const { return p[5] & 1; }
  bool begins() const { return p[5] & 2; }
  uint32_t serial() const { return Le32(p + 14); }
  // libogg reads the sequence number as a signed 32-bit value.
  int64_t sequence() const { return static_cast<int32_t>(Le32(p + 18)); }
  bool has_granule() const {
    for (int i = 6; i < 14; ++i)
      if (p[i] != 0xFF) return true;
    return false;  // -1: no packet ends on the page
  }
  int segments() const { return p[26]; }
  uint8_t lacing(int i) const { return p[27 + i]; }
  const uint8_t* body() const { return p + 27 + segments(); }
};

enum class Probe { kPage, kSkip, kWait };

// The distance between the starts of two audio pages one after the other
// (or between the audio's start and its first page) must stay below the
// 64 KB steps in which the seek reads.
constexpr size_t kLongestPageStep = 65536;

// What libogg makes of the bytes at `at`: a whole page with a right
// checksum, bytes to skip, or a page cut short by the end of the file
// (libogg waits for more bytes there, so nothing after it is found).
Probe ProbeAt(const uint8_t* data, size_t size, size_t at, Page* page) {
  const size_t left = size - at;
  if (left < 27) return Probe::kWait;
  const uint8_t* p = data + at;
  if (std::memcmp(p, "OggS", 4) != 0) return Probe::kSkip;
  const size_t header = 27 + p[26];
  if (left < header) return Probe::kWait;
  size_t body = 0;
  for (size_t k = 27; k < header; ++k) body += p[k];
  if (left < header + body) return Probe::kWait;
  if (ogg_guard::PageChecksum(p, header + body) != Le32(p + 22)) return Probe::kSkip;
  *page = Page{p, at, header + body};
  return Probe::kPage;
}

// Every page libogg can find in the file, whatever offset its read starts
// at: a read looks at its first byte, then at every "O" after it.
class PageIndex {
 public:
  PageIndex(const uint8_t* data, size_t size) : size_(size) {
    for (size_t at = 0; at < size; ++at) {
      const void* o = std::memchr(data + at, 'O', size - at);
      if (!o) break;
      at = static_cast<size_t>(static_cast<const uint8_t*>(o) - data);
      Page page;
      const Probe probe = ProbeAt(data, size, at, &page);
      if (probe == Probe::kPage) pages_.push_back(page);
      // (A read within the last 26 bytes waits too; Next sees to that.)
      if (probe == Probe::kWait && size - at >= 27) waits_.push_back(at);
    }
  }

  const std::vector<Page>& pages() const { return pages_; }

  // The page a read from `from` finds first.
  bool Next(size_t from, Page* page) const {
    if (from >= size_ || size_ - from < 27) return false;
    const auto p = std::lower_bound(pages_.begin(), pages_.end(), from,
                                    [](const Page& q, size_t at) { return q.at < at; });
    if (p == pages_.end()) return false;
    const auto w = std::lower_bound(waits_.begin(), waits_.end(), from);
    if (w != waits_.end() && *w < p->at) return false;  // the read waits there for bytes that never come
    *page = *p;
    return true;
  }

 private:
  size_t size_;
  std::vector<Page> pages_;  // by offset
  std::vector<size_t> waits_;  // capture patterns of pages cut short by the end of the file
};

// ---- Packets of one logical stream, put together as libogg does ----

class Stream {
 public:
  explicit Stream(uint32_t serial) : serial_(serial) {}

  void PageIn(const Page& page) {
    if (page.serial() != serial_ || page.p[4] != 0) return;
    bool begins = page.begins();
    if (page.sequence() != next_sequence_) {
      // Out of sequence: the packet in progress is dropped, and after the
      // first page a hole is noted.
      size_t dropped = 0;
      for (size_t i = packet_end_; i < lacing_.size(); ++i) dropped += lacing_[i] & 0xFF;
      body_.resize(body_.size() - dropped);
      lacing_.resize(packet_end_);
      if (next_sequence_ != -1) {
        lacing_.push_back(kHole);
        packet_end_ = lacing_.size();
      }
    }
    int segment = 0;
    const uint8_t* body = page.body();
    const uint8_t* body_end = page.p + page.size;
    if (page.continued() &&
        (lacing_.empty() || (lacing_.back() & 0xFF) < 255 || lacing_.back() == kHole)) {
      // The rest of a packet whose start is not here: skipped.
      begins = false;
      for (; segment < page.segments(); ++segment) {
        body += page.lacing(segment);
        if (page.lacing(segment) < 255) {
          ++segment;
          break;
        }
      }
    }
    body_.insert(body_.end(), body, body_end);
    for (; segment < page.segments(); ++segment) {
      lacing_.push_back(static_cast<uint16_t>(page.lacing(segment) | (begins ? kFirst : 0)));
      begins = false;
      if (page.lacing(segment) < 255) packet_end_ = lacing_.size();
    }
    next_sequence_ = page.sequence() + 1;
  }

  // 1 and the packet, 0 when none is whole yet, -1 for a hole.
  int PacketOut(std::vector<uint8_t>* packet, bool* first) {
    if (returned_ >= packet_end_) return 0;
    if (lacing_[returned_] & kHole) {
      ++returned_;
      return -1;
    }
    size_t i = returned_;
    *first = (lacing_[i] & kFirst) != 0;
    size_t bytes = lacing_[i] & 0xFF;
    while ((lacing_[i] & 0xFF) == 255) bytes += lacing_[++i] & 0xFF;
    packet->assign(body_.begin() + static_cast<long>(body_returned_),
                   body_.begin() + static_cast<long>(body_returned_ + bytes));
    body_returned_ += bytes;
    returned_ = i + 1;
    return 1;
  }

 private:
  static constexpr uint16_t kFirst = 0x100, kHole = 0x400;
  uint32_t serial_;
  int64_t next_sequence_ = -1;
  std::vector<uint16_t> lacing_;  // segment sizes with their marks
  std::vector<uint8_t> body_;
  size_t packet_end_ = 0;  // past the last segment of a whole packet
  size_t returned_ = 0;
  size_t body_returned_ = 0;
};

bool VorbisPacket(const std::vector<uint8_t>& p, uint8_t type) {
  return p.size() >= 7 && p[0] == type && std::memcmp(p.data() + 1, "vorbis", 6) == 0;
}

// The setup header of the Vorbis stream that begins on `first`, and where
// its audio pages start, read as vorbisfile reads a link's headers; false
// where vorbisfile finds no three headers (its open fails then by itself).
bool ReadHeaders(const PageIndex& index, const Page& first, int* channels, std::vector<uint8_t>* setup,
                 size_t* audio_from) {
  // vorbisfile's reads for headers give up after 64 KB without a page.
  constexpr size_t kReach = 65536;
  Stream stream(first.serial());
  stream.PageIn(first);
  std::vector<uint8_t> packet;
  bool packet_first = false;
  if (stream.PacketOut(&packet, &packet_first) != 1 || !packet_first || !VorbisPacket(packet, 1))
    return false;
  *channels = packet.size() > 11 ? packet[11] : 0;
  Page page = first;
  // The other beginning pages of its group, up to one of its own stream.
  std::vector<uint32_t> group = {first.serial()};
  for (;;) {
    Page next;
    if (!index.Next(page.end(), &next) || next.at >= page.end() + kReach) return false;
    page = next;
    if (page.serial() == first.serial()) {
      stream.PageIn(page);
      break;
    }
    if (!page.begins()) break;
    if (std::find(group.begin(), group.end(), page.serial()) != group.end()) return false;
    group.push_back(page.serial());
  }
  int headers = 1;
  bool another_group = false;
  for (;;) {
    int got;
    while ((got = stream.PacketOut(&packet, &packet_first)) == 1) {
      if (!VorbisPacket(packet, headers == 1 ? 3 : 5)) return false;
      if (++headers == 3) {
        *setup = packet;
        *audio_from = page.end();
        return true;
      }
    }
    if (got < 0) return false;
    for (;;) {
      Page next;
      if (!index.Next(page.end(), &next) || next.at >= page.end() + kReach) return false;
      page = next;
      if (page.serial() == first.serial()) break;
      if (page.begins()) {
        if (another_group) return false;  // the link ended before its headers
        another_group = true;
      }
    }
    stream.PageIn(page);
  }
}

// Whether vorbisfile can read a link's headers from the group of beginning
// pages that starts with `page`. A beginning page it cannot is no link's
// start: vorbisfile then reads it as a page inside the link before it.
bool StartsLink(const PageIndex& index, Page page) {
  for (;;) {
    int channels = 0;
    std::vector<uint8_t> setup;
    size_t audio_from = 0;
    if (ReadHeaders(index, page, &channels, &setup, &audio_from)) return true;
    if (!index.Next(page.end(), &page) || !page.begins()) return false;
  }
}

// What in the audio pages of the link that begins on `first` can make
// vorbisfile's seek end its page search on a page it found earlier and has
// since read over, then hand that page's header with the wrong body to
// libogg: a page the search skips (another stream's, or one of its own
// without a granule position), or a stretch of the file long enough for a
// search to find no page in it. The audio pages run from `audio_from` to
// the start of the next link; pages are looked for at every offset, as a
// search can start anywhere.
OggHazard AudioPagesHazard(const PageIndex& index, const Page& first, size_t audio_from) {
  size_t link_end = SIZE_MAX;
  Page page;
  for (size_t from = audio_from; index.Next(from, &page); from = page.end()) {
    if (page.begins() && page.serial() != first.serial() && StartsLink(index, page)) {
      link_end = page.at;
      break;
    }
  }
  size_t last_start = audio_from;
  for (const Page& p : index.pages()) {
    if (p.at < audio_from || p.at >= link_end) continue;
    if (p.serial() != first.serial() || !p.has_granule()) return OggHazard::kStrayPage;
    if (p.at - last_start >= kLongestPageStep) return OggHazard::kPagelessStretch;
    last_start = p.at;
  }
  return OggHazard::kNone;
}

// ---- The setup header, read as libvorbis reads it ----

using ogg_guard::BitReader;

int Ilog(int64_t v) {
  int bits = 0;
  for (; v > 0; v >>= 1) ++bits;
  return bits;
}

// The largest v with v^dim <= entries: the values per dimension of a lattice book.
int64_t LatticeValues(int64_t entries, int64_t dim) {
  if (entries < 1) return 0;
  auto fits = [&](int64_t v) {
    if (v == 1) return true;
    int64_t power = 1;
    for (int64_t i = 0; i < dim; ++i) {
      if (power > entries / v) return false;
      power *= v;
    }
    return true;
  };
  int64_t v = std::max<int64_t>(1, static_cast<int64_t>(std::floor(std::pow(double(entries), 1.0 / double(dim)))));
  while (v > 1 && !fits(v)) --v;
  while (fits(v + 1)) ++v;
  return v;
}

struct Codebook {
  int64_t dim = 0;
  int64_t entries = 0;
  int64_t map = 0;
  bool buildable = true;
  bool used = false;  // has an entry with a codeword
};

// The setup header as far as the hazards need it; `valid` when libvorbis
// accepts the whole header.
struct Setup {
  std::vector<Codebook> books;
  bool unbuildable_book = false;
  bool zero_dimension = false;
  bool valid = false;
};

// Each reader below is false where libvorbis refuses the header.
bool ReadCodebook(BitReader& bits, size_t packet_size, Codebook* book) {
  auto bytes_left = [&] { return static_cast<int64_t>(packet_size) - static_cast<int64_t>(bits.ConsumedBytes()); };
  if (bits.Read(24) != 0x564342) return false;
  book->dim = bits.Read(16);
  book->entries = bits.Read(24);
  if (book->entries < 0 || Ilog(book->dim) + Ilog(book->entries) > 24) return false;
  std::vector<uint8_t> lengths(static_cast<size_t>(book->entries));
  switch (bits.Read(1)) {
    case 0: {  // a length per entry, 0 for an unused one when the book is sparse
      const bool sparse = bits.Read(1) != 0;
      if ((book->entries * (sparse ? 1 : 5) + 7) / 8 > bytes_left()) return false;
      for (uint8_t& length : lengths) {
        if (sparse && bits.Read(1) == 0) continue;
        const int64_t v = bits.Read(5);
        if (v < 0) return false;
        length = static_cast<uint8_t>(v + 1);
      }
      break;
    }
    case 1: {  // ascending lengths, given as the count of entries of each
      int64_t length = bits.Read(5) + 1;
      if (length == 0) return false;
      for (int64_t i = 0; i < book->entries; ++length) {
        const int64_t n = bits.Read(Ilog(book->entries - i));
        if (n < 0 || length > 32 || n > book->entries - i || (n > 0 && ((n - 1) >> (length - 1)) > 1)) return false;
        for (int64_t k = 0; k < n; ++k) lengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(length);
      }
      break;
    }
    default:
      return false;
  }
  book->map = bits.Read(4);
  if (book->map == 1 || book->map == 2) {
    bits.Read(32);
    bits.Read(32);
    const int64_t value_bits = bits.Read(4) + 1;
    if (bits.Read(1) < 0) return false;
    const int64_t values = book->map == 2 ? book->entries * book->dim
                           : book->dim == 0 ? 0 : LatticeValues(book->entries, book->dim);
    if ((values * value_bits + 7) / 8 > bytes_left()) return false;
    int64_t last = 0;
    for (int64_t i = 0; i < values; ++i) last = bits.Read(static_cast<int>(value_bits));
    if (values > 0 && last < 0) return false;
  } else if (book->map != 0) {
    return false;
  }
  book->buildable = ogg_guard::WholeCodeTree(lengths.data(), lengths.size());
  book->used = std::any_of(lengths.begin(), lengths.end(), [](uint8_t length) { return length != 0; });
  return true;
}

bool ValidBook(int64_t b, const Setup& s) { return b >= 0 && b < static_cast<int64_t>(s.books.size()); }

bool ReadFloor0(BitReader& bits, const Setup& s) {
  const int64_t order = bits.Read(8), rate = bits.Read(16), bark_map = bits.Read(16);
  bits.Read(6);
  bits.Read(8);
  const int64_t count = bits.Read(4) + 1;
  if (order < 1 || rate < 1 || bark_map < 1 || count < 1) return false;
  for (int64_t j = 0; j < count; ++j) {
    const int64_t b = bits.Read(8);
    if (!ValidBook(b, s) || s.books[size_t(b)].map == 0 || s.books[size_t(b)].dim < 1) return false;
  }
  return true;
}

bool ReadFloor1(BitReader& bits, const Setup& s) {
  const int64_t partitions = bits.Read(5);
  std::vector<int64_t> partition_class;
  int64_t classes = 0;
  for (int64_t j = 0; j < partitions; ++j) {
    partition_class.push_back(bits.Read(4));
    if (partition_class.back() < 0) return false;
    classes = std::max(classes, partition_class.back() + 1);
  }
  std::vector<int64_t> class_dim;
  for (int64_t j = 0; j < classes; ++j) {
    class_dim.push_back(bits.Read(3) + 1);
    const int64_t subclasses = bits.Read(2);
    if (subclasses < 0) return false;
    if (subclasses && !ValidBook(bits.Read(8), s)) return false;
    for (int64_t k = 0; k < (1 << subclasses); ++k) {
      const int64_t b = bits.Read(8) - 1;
      if (b != -1 && !ValidBook(b, s)) return false;
    }
  }
  bits.Read(2);
  const int64_t range_bits = bits.Read(4);
  if (range_bits < 0) return false;
  std::vector<int64_t> posts = {0, int64_t{1} << range_bits};
  for (int64_t j = 0; j < partitions; ++j) {
    const int64_t dim = class_dim[size_t(partition_class[size_t(j)])];
    if (static_cast<int64_t>(posts.size()) - 2 + dim > 63) return false;
    for (int64_t k = 0; k < dim; ++k) {
      posts.push_back(bits.Read(static_cast<int>(range_bits)));
      if (posts.back() < 0) return false;
    }
  }
  std::sort(posts.begin(), posts.end());
  return std::adjacent_find(posts.begin(), posts.end()) == posts.end();
}

bool ReadResidue(BitReader& bits, int64_t type, Setup& s) {
  bits.Read(24);
  bits.Read(24);
  bits.Read(24);
  const int64_t classes = bits.Read(6) + 1;
  const int64_t class_book = bits.Read(8);
  if (class_book < 0) return false;
  int64_t stage_books = 0;
  for (int64_t c = 0; c < classes; ++c) {
    int64_t cascade = bits.Read(3);
    const int64_t more = bits.Read(1);
    if (more < 0) return false;
    if (more) {
      const int64_t high = bits.Read(5);
      if (high < 0) return false;
      cascade |= high << 3;
    }
    for (; cascade; cascade >>= 1) stage_books += cascade & 1;
  }
  std::vector<int64_t> stage;
  for (int64_t k = 0; k < stage_books; ++k) {
    stage.push_back(bits.Read(8));
    if (stage.back() < 0) return false;
  }
  if (!ValidBook(class_book, s)) return false;
  for (const int64_t b : stage) {
    if (!ValidBook(b, s) || s.books[size_t(b)].map == 0) return false;
    // Residue type 0 splits each partition into steps of the stage book's dimension.
    if (type == 0 && s.books[size_t(b)].dim == 0 && s.books[size_t(b)].used) s.zero_dimension = true;
  }
  // The class book must not name more partition combinations than it has entries.
  const Codebook& book = s.books[size_t(class_book)];
  if (book.dim < 1) return false;
  int64_t combinations = 1;
  for (int64_t d = 0; d < book.dim; ++d) {
    combinations *= classes;
    if (combinations > book.entries) return false;
  }
  return true;
}

bool ReadMapping(BitReader& bits, int channels, int64_t floors, int64_t residues) {
  int64_t submaps = 1;
  const int64_t has_submaps = bits.Read(1);
  if (has_submaps < 0) return false;
  if (has_submaps) submaps = bits.Read(4) + 1;
  if (submaps <= 0) return false;
  const int64_t coupled = bits.Read(1);
  if (coupled < 0) return false;
  if (coupled) {
    const int64_t steps = bits.Read(8) + 1;
    if (steps <= 0) return false;
    for (int64_t i = 0; i < steps; ++i) {
      const int64_t magnitude = bits.Read(Ilog(channels - 1)), angle = bits.Read(Ilog(channels - 1));
      if (magnitude < 0 || angle < 0 || magnitude == angle || magnitude >= channels || angle >= channels)
        return false;
    }
  }
  if (bits.Read(2) != 0) return false;
  if (submaps > 1) {
    for (int i = 0; i < channels; ++i) {
      const int64_t mux = bits.Read(4);
      if (mux < 0 || mux >= submaps) return false;
    }
  }
  for (int64_t i = 0; i < submaps; ++i) {
    bits.Read(8);
    const int64_t floor = bits.Read(8);
    if (floor < 0 || floor >= floors) return false;
    const int64_t residue = bits.Read(8);
    if (residue < 0 || residue >= residues) return false;
  }
  return true;
}

Setup ReadSetup(const uint8_t* packet, size_t size, int channels) {
  Setup s;
  BitReader bits(packet, size);
  if (channels < 1 || bits.Read(8) != 5) return s;
  for (const char c : {'v', 'o', 'r', 'b', 'i', 's'})
    if (bits.Read(8) != c) return s;
  s.books.resize(static_cast<size_t>(bits.Read(8) + 1));
  for (Codebook& book : s.books) {
    if (!ReadCodebook(bits, size, &book)) return s;
    s.unbuildable_book |= !book.buildable;
    // Setting up a lattice book's values counts them per dimension: with
    // no dimension the count never ends.
    if (book.map == 1 && book.dim == 0 && book.used) s.zero_dimension = true;
  }
  const int64_t times = bits.Read(6) + 1;
  if (times <= 0) return s;
  for (int64_t i = 0; i < times; ++i)
    if (bits.Read(16) != 0) return s;
  const int64_t floors = bits.Read(6) + 1;
  if (floors <= 0) return s;
  for (int64_t i = 0; i < floors; ++i) {
    const int64_t type = bits.Read(16);
    if (!(type == 0 ? ReadFloor0(bits, s) : type == 1 && ReadFloor1(bits, s))) return s;
  }
  const int64_t residues = bits.Read(6) + 1;
  if (residues <= 0) return s;
  for (int64_t i = 0; i < residues; ++i) {
    const int64_t type = bits.Read(16);
    if (type < 0 || type > 2 || !ReadResidue(bits, type, s)) return s;
  }
  const int64_t mappings = bits.Read(6) + 1;
  if (mappings <= 0) return s;
  for (int64_t i = 0; i < mappings; ++i)
    if (bits.Read(16) != 0 || !ReadMapping(bits, channels, floors, residues)) return s;
  const int64_t modes = bits.Read(6) + 1;
  if (modes <= 0) return s;
  for (int64_t i = 0; i < modes; ++i) {
    bits.Read(1);
    const int64_t window = bits.Read(16), transform = bits.Read(16), mapping = bits.Read(8);
    if (window >= 1 || transform >= 1 || mapping < 0 || mapping >= mappings) return s;
  }
  s.valid = bits.Read(1) == 1;
  return s;
}

}  // namespace

namespace ogg_guard {

uint32_t PageChecksum(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

int64_t BitReader::Read(int bits) {
  if (ended_) return bits == 0 ? 0 : -1;
  if (bits <= 0) return 0;
  if (bit_ + static_cast<size_t>(bits) > size_ * 8) {
    ended_ = true;
    return -1;
  }
  int64_t v = 0;
  for (int i = 0; i < bits; ++i, ++bit_) v |= static_cast<int64_t>((data_[bit_ >> 3] >> (bit_ & 7)) & 1) << i;
  return v;
}

bool WholeCodeTree(const uint8_t* lengths, size_t count) {
  // Codewords are handed out in entry order, each the lowest free one of its
  // length; marker[n] is the next free word of length n, kept so that no
  // word is a prefix of another.
  uint32_t marker[33] = {};
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const int length = lengths[i];
    if (length == 0) continue;
    uint32_t word = marker[length];
    if (length < 32 && (word >> length) != 0) return false;  // more words than the tree holds
    ++used;
    for (int j = length; j > 0; --j) {
      if (marker[j] & 1) {
        marker[j] = j == 1 ? marker[1] + 1 : marker[j - 1] << 1;
        break;
      }
      ++marker[j];
    }
    for (int j = length + 1; j < 33; ++j) {
      if ((marker[j] >> 1) != word) break;
      word = marker[j];
      marker[j] = marker[j - 1] << 1;
    }
  }
  if (used == 1 && marker[2] == 2) return true;  // a single word of length 1
  for (int n = 1; n < 33; ++n)
    if (marker[n] & (0xFFFFFFFFu >> (32 - n))) return false;  // a free word left
  return true;
}

OggHazard SetupHazard(const uint8_t* packet, size_t size, int channels) {
  const Setup s = ReadSetup(packet, size, channels);
  if (!s.valid) return OggHazard::kNone;
  if (s.unbuildable_book) return OggHazard::kUnbuildableCodebook;
  if (s.zero_dimension) return OggHazard::kZeroDimensionCodebook;
  return OggHazard::kNone;
}

}  // namespace ogg_guard

OggHazard FindOggHazard(const uint8_t* data, size_t size) {
  const PageIndex index(data, size);
  // Every beginning page of a Vorbis stream starts a link that vorbisfile
  // may read, wherever it lies.
  for (const Page& first : index.pages()) {
    if (!first.begins()) continue;
    int channels = 0;
    std::vector<uint8_t> setup;
    size_t audio_from = 0;
    if (!ReadHeaders(index, first, &channels, &setup, &audio_from)) continue;
    const OggHazard setup_hazard = ogg_guard::SetupHazard(setup.data(), setup.size(), channels);
    if (setup_hazard != OggHazard::kNone) return setup_hazard;
    const OggHazard pages_hazard = AudioPagesHazard(index, first, audio_from);
    if (pages_hazard != OggHazard::kNone) return pages_hazard;
  }
  return OggHazard::kNone;
}

OggHazard FindOggHazard(std::FILE* file) {
  std::vector<uint8_t> bytes;
  std::rewind(file);
  uint8_t chunk[65536];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  std::rewind(file);
  return FindOggHazard(bytes.data(), bytes.size());
}

const char* OggHazardText(OggHazard hazard) {
  switch (hazard) {
    case OggHazard::kNone: return "no hazard";
    case OggHazard::kStrayPage: return "a page of another stream or without a granule position among its audio pages";
    case OggHazard::kPagelessStretch: return "a long stretch without pages among its audio pages";
    case OggHazard::kUnbuildableCodebook: return "a damaged codebook";
    case OggHazard::kZeroDimensionCodebook: return "a codebook of no dimension";
  }
  return "damaged file";
}
