/*
 * Reads and decodes a sound at the first request for its path and keeps the outcome, clip or
 * error, in one map entry. load does that work and hands the stored error back; get goes through
 * load and logs the error once per entry. add and clear replace or drop entries, remembered
 * failures included.
 */
#include "platform/audio/clip_library.h"

#include "platform/content/content_files.h"
#include "platform/log/log.h"

namespace engine::audio {

AudioClips& AudioClips::global() {
  static AudioClips library;
  return library;
}

ClipPtr AudioClips::load(const std::string& path, std::string* error) {
  auto it = entries_.find(path);
  if (it == entries_.end()) {
    Entry entry;
    std::vector<std::uint8_t> bytes;
    if (content::readBytes(path, &bytes, &entry.error)) {
      auto clip = std::make_shared<AudioClip>();
      if (decodeWav(bytes, path, clip.get(), &entry.error)) entry.clip = std::move(clip);
    }
    it = entries_.emplace(path, std::move(entry)).first;
  }
  if (!it->second.clip && error) *error = it->second.error;
  return it->second.clip;
}

ClipPtr AudioClips::get(const std::string& path) {
  std::string error;
  ClipPtr clip = load(path, &error);
  if (!clip) {
    // load has just stored an entry for this path, so this lookup finds it and inserts nothing.
    Entry& entry = entries_[path];
    if (!entry.reported) {
      entry.reported = true;
      log::error(error);
    }
  }
  return clip;
}

void AudioClips::add(const std::string& path, ClipPtr clip) { entries_[path] = Entry{std::move(clip), "", false}; }

void AudioClips::clear() { entries_.clear(); }

}  // namespace engine::audio
