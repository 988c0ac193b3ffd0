#include "midi/MidiFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

using namespace midi_file;

constexpr int64_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute
constexpr uint8_t kMeta = 0xFF, kSysex = 0xF0, kSysexPart = 0xF7;
constexpr uint8_t kEndOfTrack = 0x2F, kSetTempo = 0x51;

struct TickedMessage {
  int64_t tick;
  MidiMessage message;
};

struct TempoChange {
  int64_t tick;
  int64_t tempo;
};

// A message's frame is weighted x numerator / denominator, exactly, where
// `weighted` sums the ticks before it each times the tempo then in force
// (microseconds a quarter note) in a PPQN file, and is the plain tick count
// in an SMPTE one.
struct Timing {
  bool followsTempo = true;  // PPQN; SMPTE time ignores the tempo map
  int64_t numerator = 0;
  int64_t denominator = 1;
};

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Data bytes a channel message carries, by its status's high nibble.
int32_t DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

class SongReader {
 public:
  SongReader(const uint8_t* bytes, size_t size, const std::string& name) : bytes_(bytes), size_(size), name_(name) {}

  bool Read(MidiSong& song, std::string& error) {
    const bool ok = ReadChunks() && Place(song);
    if (!ok) {
      song = MidiSong{};
      error = "MIDI file " + name_ + ": " + problem_;
    }
    return ok;
  }

 private:
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  bool FailAt(size_t at, const std::string& problem) {
    return Fail(problem + " at byte " + std::to_string(at) +
                (track_ > 0 ? " (track " + std::to_string(track_) + ")" : ""));
  }

  uint32_t BigEndian(size_t at, int32_t count) const {
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) value = value << 8 | bytes_[at + i];
    return value;
  }

  bool ReadChunks() {
    if (static_cast<int64_t>(size_) > kMostBytes) return Fail("larger than 16 MB");
    if (size_ < 8 || std::memcmp(bytes_, "MThd", 4) != 0) return Fail("not a Standard MIDI File (no MThd header)");
    const uint32_t headerLength = BigEndian(4, 4);
    if (headerLength < 6)
      return Fail(std::string("the header is ") + std::to_string(headerLength) + " bytes long; it needs 6");
    if (headerLength > size_ - 8) return Fail("the header runs past the end of the file");
    const uint32_t format = BigEndian(8, 2), trackCount = BigEndian(10, 2);
    if (format == 2) return Fail("format 2 (independent sequences) is not supported; only formats 0 and 1 are");
    if (format > 2) return Fail("unknown format " + std::to_string(format));
    if (trackCount == 0) return Fail("the header says it holds no track");
    if (format == 0 && trackCount != 1)
      return Fail("a format 0 file holds one track; this one says " + std::to_string(trackCount));
    if (!TakeDivision(BigEndian(12, 2))) return false;

    size_t at = 8 + headerLength;
    while (tracksRead_ < static_cast<int32_t>(trackCount)) {
      if (size_ - at < 8) {
        return Fail("the file ends after " + std::to_string(tracksRead_) + " of " + std::to_string(trackCount) +
                    " tracks");
      }
      const uint32_t length = BigEndian(at + 4, 4);
      if (length > size_ - at - 8)
        return FailAt(at, "a chunk of " + std::to_string(length) + " bytes runs past the end of the file");
      // Chunks of other kinds are skipped, as the format asks of readers.
      if (std::memcmp(bytes_ + at, "MTrk", 4) == 0) {
        track_ = tracksRead_ + 1;
        if (!ReadTrack(at + 8, at + 8 + length)) return false;
        track_ = 0;
        ++tracksRead_;
      }
      at += 8 + length;
    }
    return true;
  }

  bool TakeDivision(uint32_t division) {
    if ((division & 0x8000) == 0) {
      if (division == 0) return Fail("the division is 0 ticks a quarter note");
      // seconds = ticks x tempo / (division x 10^6); x 44100 frames a second.
      timing_ = {true, 441, int64_t{division} * 10000};
      return true;
    }
    const int32_t framesPerSecond = 256 - static_cast<int32_t>(division >> 8);
    const int64_t ticksPerFrame = division & 0xFF;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
      return Fail("an SMPTE division of " + std::to_string(framesPerSecond) +
                  " frames a second (24, 25, 29 and 30 are the ones there are)");
    if (ticksPerFrame == 0) return Fail("an SMPTE division of 0 ticks a frame");
    // 29 stands for 30000/1001 frames a second (drop frame).
    timing_ = framesPerSecond == 29 ? Timing{false, int64_t{44100} * 1001, 30000 * ticksPerFrame}
                                    : Timing{false, 44100, framesPerSecond * ticksPerFrame};
    return true;
  }

  // A number of 7 bits a byte, high first, at most 4 bytes.
  bool VariableLength(size_t& at, size_t end, uint32_t& value) {
    const size_t start = at;
    value = 0;
    for (int32_t count = 0; count < 4; ++count) {
      if (at >= end) return FailAt(start, "an event runs past the end of its track");
      const uint8_t byte = bytes_[at++];
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) return true;
    }
    return FailAt(start, "a variable-length number longer than 4 bytes");
  }

  bool ReadTrack(size_t at, const size_t end) {
    int64_t tick = 0;
    uint8_t runningStatus = 0;  // 0: none
    while (at < end) {
      uint32_t delta = 0;
      if (!VariableLength(at, end, delta)) return false;
      tick += delta;
      lastTick_ = std::max(lastTick_, tick);
      const size_t eventStart = at;
      if (at >= end) return FailAt(eventStart, "an event runs past the end of its track");
      uint8_t status = bytes_[at];
      if (status >= 0x80) {
        ++at;
      } else if (runningStatus == 0) {
        return FailAt(eventStart, "a data byte (" + Hex(status) + ") with no running status");
      } else {
        status = runningStatus;
      }

      if (status == kMeta || status == kSysex || status == kSysexPart) {
        // Both cancel running status.
        runningStatus = 0;
        uint8_t metaType = 0;
        if (status == kMeta) {
          if (at >= end) return FailAt(eventStart, "an event runs past the end of its track");
          metaType = bytes_[at++];
        }
        uint32_t length = 0;
        if (!VariableLength(at, end, length)) return false;
        if (length > end - at) return FailAt(eventStart, "an event runs past the end of its track");
        if (status == kMeta && metaType == kEndOfTrack) return true;  // anything after it is not played
        if (status == kMeta && metaType == kSetTempo && !TakeTempo(eventStart, tick, at, length)) return false;
        at += length;
        continue;
      }
      if (status >= 0xF0) return FailAt(eventStart, "a status byte " + Hex(status) + " that a file cannot hold");

      runningStatus = status;
      MidiMessage message{status, 0, 0};
      const int32_t count = DataBytes(status);
      if (static_cast<size_t>(count) > end - at) return FailAt(eventStart, "an event runs past the end of its track");
      for (int32_t i = 0; i < count; ++i) {
        const uint8_t data = bytes_[at++];
        if (data >= 0x80) return FailAt(eventStart, "a status byte (" + Hex(data) + ") where a data byte belongs");
        (i == 0 ? message.data1 : message.data2) = data;
      }
      if (messages_.size() >= kMostMessages)
        return FailAt(eventStart, "more than " + std::to_string(kMostMessages) + " channel messages");
      messages_.push_back({tick, message});
    }
    return true;  // a track that ends without its end-of-track event ends here
  }

  bool TakeTempo(size_t eventStart, int64_t tick, size_t at, uint32_t length) {
    if (length != 3) return FailAt(eventStart, "a tempo event of " + std::to_string(length) + " bytes (it needs 3)");
    if (tempoChanges_.size() >= kMostMessages) return FailAt(eventStart, "too many tempo changes");
    tempoChanges_.push_back({tick, BigEndian(at, 3)});
    return true;
  }

  // The exact weighted time a frame is computed from; false when the song
  // goes beyond the longest render.
  bool Weighted(int64_t tick, int64_t& weighted) {
    const int64_t limit = kMostFrames * timing_.denominator / timing_.numerator;
    if (timing_.followsTempo) {
      while (nextTempo_ < tempoChanges_.size() && tempoChanges_[nextTempo_].tick <= tick) {
        const TempoChange& change = tempoChanges_[nextTempo_++];
        if (!AddSpan(change.tick - spanStart_, limit, weightedAtSpanStart_)) return false;
        spanStart_ = change.tick;
        tempo_ = change.tempo;
      }
    }
    weighted = weightedAtSpanStart_;
    return AddSpan(tick - spanStart_, limit, weighted);
  }

  // weighted += ticks x tempo, in range: never a product that overflows.
  bool AddSpan(int64_t ticks, int64_t limit, int64_t& weighted) const {
    const int64_t tempo = timing_.followsTempo ? tempo_ : 1;
    if (tempo > 0 && ticks > (limit - weighted) / tempo) return false;
    weighted += ticks * tempo;
    return true;
  }

  // Rounded halves up, from the exact fraction; the remainder's product
  // stays far within 64 bits.
  int64_t FrameOf(int64_t weighted) const {
    const int64_t whole = weighted / timing_.denominator, rest = weighted % timing_.denominator;
    return whole * timing_.numerator + (rest * timing_.numerator + timing_.denominator / 2) / timing_.denominator;
  }

  bool Place(MidiSong& song) {
    // Each track's messages are in tick order already; a stable sort keeps
    // the file's order among messages of one tick.
    std::stable_sort(messages_.begin(), messages_.end(),
                     [](const TickedMessage& a, const TickedMessage& b) { return a.tick < b.tick; });
    std::stable_sort(tempoChanges_.begin(), tempoChanges_.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    song.messages.reserve(messages_.size());
    int64_t weighted = 0;
    for (const TickedMessage& ticked : messages_) {
      if (!Weighted(ticked.tick, weighted)) return Fail("the song lasts longer than 12 hours");
      song.messages.push_back({FrameOf(weighted), ticked.message});
    }
    if (!Weighted(lastTick_, weighted)) return Fail("the song lasts longer than 12 hours");
    song.endFrame = FrameOf(weighted);
    return true;
  }

  const uint8_t* const bytes_;
  const size_t size_;
  const std::string& name_;
  std::string problem_;
  Timing timing_;
  int32_t track_ = 0;  // the track being read, from 1; 0 outside tracks
  int32_t tracksRead_ = 0;
  int64_t lastTick_ = 0;
  std::vector<TickedMessage> messages_;
  std::vector<TempoChange> tempoChanges_;
  // The tempo map as Place walks it in tick order.
  size_t nextTempo_ = 0;
  int64_t spanStart_ = 0, weightedAtSpanStart_ = 0, tempo_ = kDefaultTempo;
};

}  // namespace

bool ParseMidiFile(const uint8_t* bytes, size_t size, const std::string& name, MidiSong& song, std::string& error) {
  return SongReader(bytes, size, name).Read(song, error);
}

bool ReadMidiFile(const std::string& path, MidiSong& song, std::string& error) {
  song = MidiSong{};
  const std::string cannot = "cannot read MIDI file " + path + ": ";
  // A FIFO or a device could keep the reader waiting for ever.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    error = cannot + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = cannot + "not a regular file";
    return false;
  }
  if (status.st_size > kMostBytes) {
    error = "MIDI file " + path + ": larger than 16 MB";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = cannot + std::strerror(errno);
    return false;
  }
  // At most a byte more than stat saw: a file that grows meanwhile cannot
  // make the read larger than the bound.
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size) + 1);
  const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = cannot + std::strerror(readError);
    return false;
  }
  return ParseMidiFile(bytes.data(), size, path, song, error);
}
