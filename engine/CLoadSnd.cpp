#include "engine/CLoadSnd.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/utf.h"

namespace {

// The file's text as UTF-16 units with CR LF read as LF.
std::u16string DecodeText(const std::vector<uint8_t>& bytes) {
  std::u16string raw;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    raw.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      raw.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
  } else {
    size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    raw = plat::ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip,
                                          bytes.size() - skip));
  }
  std::u16string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') continue;
    text.push_back(raw[i]);
  }
  return text;
}

// Lines of at most 79 units, each with its line feed when that fits.
class LineReader {
 public:
  explicit LineReader(std::u16string text) : text_(std::move(text)) {}
  // False at the end of the text; the current line then stays as it was.
  bool Next(std::u16string& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = pos_;
    while (end < text_.size() && end - pos_ < 79) {
      if (text_[end++] == u'\n') break;
    }
    line.assign(text_, pos_, end - pos_);
    pos_ = end;
    return true;
  }

 private:
  std::u16string text_;
  size_t pos_ = 0;
};

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The line's value after the key as an unsigned number ("%u" after the key);
// 0 when the line does not match. Too large a number gives the largest value.
uint32_t MatchValue(const std::u16string& line, std::u16string_view key) {
  std::u16string_view s(line);
  s = s.substr(0, s.find(u'\0'));
  if (s.substr(0, key.size()) != key) return 0;
  size_t i = key.size();
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return 0;
  uint64_t value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(s[i] - u'0');
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  const uint32_t v = static_cast<uint32_t>(value);
  return negative ? 0u - v : v;
}

}  // namespace

bool CLoadSnd::ReadLoopInfo(const std::u16string& path, int32_t track) {
  if (!sys_ || track < 0 || track >= CXa2::kTrackCount) return false;
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(path, bytes)) {
    plat::ShowMessageBox(path + u" " + u"ファイルが見つかりません", u"Message");
    return false;
  }
  LineReader lines(DecodeText(bytes));
  std::u16string line;
  // Comment lines are passed over; at the end of the file the reading ends.
  auto past_comments = [&] {
    bool more = lines.Next(line);
    while (more && !line.empty() && line[0] == u';') more = lines.Next(line);
  };
  past_comments();
  const uint32_t loop_start = MatchValue(line, u"LoopStart=");
  lines.Next(line);
  past_comments();
  const uint32_t loop_length = MatchValue(line, u"LoopLength=");
  lines.Next(line);
  sys_->LoopStart[track] = loop_start;
  sys_->LoopLength[track] = loop_length;
  return true;
}

bool CLoadSnd::CreateStreamVoice() {
  if (!xa2_ || !sys_) return false;
  CXa2& a = *xa2_;
  if (a.MusicVoice == plat::kNoVoice) a.MusicVoice = plat::CreateVoice();
  if (a.MusicVoice == plat::kNoVoice) return false;
  for (auto& buffer : a.MusicBuffer) {
    // Zeroed: a track that ends before its loop end repeats what they hold.
    if (!buffer) buffer.reset(new uint8_t[CXa2::kMusicBufferBytes]());
  }
  a.ApplyBgmVolume();
  return true;
}

bool CLoadSnd::StartAudioThread() {
  if (!xa2_ || !sys_) return false;
  CXa2& a = *xa2_;
  if (a.MusicThread.joinable()) return true;
  for (int32_t& index : a.StreamBufferIndex) index = 0;
  a.StreamLastTrack = 0;
  a.StreamVoicePlaying = 0;
  try {
    a.MusicThread = std::thread(AudioThreadProc, xa2_);
  } catch (const std::system_error&) {
    plat::ShowMessageBox(u"スレッドの生成に失敗", u"Error");
    return false;
  }
  return true;
}

void AudioThreadProc(CXa2* xa2) { xa2->StreamThreadLoop(); }
