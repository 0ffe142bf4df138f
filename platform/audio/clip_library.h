// The clip library: audio clips by content path, loaded once and shared.
//
// get(path) reads the file from the content folder (platform/content/content_files.h) at the
// first request and keeps the clip; a failure is logged once as an error naming the file and
// remembered, so a missing or bad sound costs one line and then plays nothing. Clips made in code
// can be added under a path of their own. The library is process-wide; clear() empties it.
#pragma once

#include <map>
#include <string>

#include "platform/audio/audio_clip.h"

namespace engine::audio {

class AudioClips {
 public:
  static AudioClips& global();

  // The clip of a content path, or none (logged at the first failure).
  ClipPtr get(const std::string& path);
  // As get, without logging: the error is returned instead.
  [[nodiscard]] ClipPtr load(const std::string& path, std::string* error);
  void add(const std::string& path, ClipPtr clip);
  void clear();

 private:
  struct Entry {
    ClipPtr clip;
    std::string error;
    bool reported = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine::audio
