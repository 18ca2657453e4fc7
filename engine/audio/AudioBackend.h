#pragma once

#include <cstdint>
#include <unordered_map>

namespace engine {

class AudioSource;

// The sound back end. One source plays one sound at a time: playing a source
// that is still playing starts it again from the beginning.
//
// A paused source holds its sound where it is and still counts as playing;
// resume goes on from there. Playing or stopping a paused source ends the
// pause (a play starts from the beginning). Pausing a source that is not
// playing, or resuming one that is not paused, changes nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    virtual void pause(AudioSource& source) = 0;
    virtual void resume(AudioSource& source) = 0;
    virtual bool isPaused(const AudioSource& source) const = 0;
    virtual void sourceRemoved(AudioSource& source) = 0;
    // The system's sound devices come and go: an output device became
    // available, or the opened output device with SDL's number `deviceId` was
    // removed (0: a device no one had opened). Called on the main thread;
    // back ends tied to no device ignore both.
    virtual void deviceAdded() {}
    virtual void deviceRemoved(int /*deviceId*/) {}
};

// Plays nothing but keeps the books, so tests can see what would be heard.
class NullAudio : public AudioBackend {
public:
    void play(AudioSource& source) override {
        auto& s = sources_[&source];
        s.playing = true;
        s.paused = false;
        ++s.plays;
        ++totalPlays_;
    }
    void stop(AudioSource& source) override {
        auto& s = sources_[&source];
        s.playing = false;
        s.paused = false;
    }
    bool isPlaying(const AudioSource& source) const override {
        auto it = sources_.find(&source);
        return it != sources_.end() && it->second.playing;
    }
    void pause(AudioSource& source) override {
        if (auto it = sources_.find(&source); it != sources_.end() && it->second.playing) it->second.paused = true;
    }
    void resume(AudioSource& source) override {
        if (auto it = sources_.find(&source); it != sources_.end()) it->second.paused = false;
    }
    bool isPaused(const AudioSource& source) const override {
        auto it = sources_.find(&source);
        return it != sources_.end() && it->second.paused;
    }
    void sourceRemoved(AudioSource& source) override { sources_.erase(&source); }

    int plays(const AudioSource& source) const {
        auto it = sources_.find(&source);
        return it == sources_.end() ? 0 : it->second.plays;
    }
    std::uint64_t totalPlays() const { return totalPlays_; }

private:
    struct State {
        bool playing = false;
        bool paused = false;
        int plays = 0;
    };
    std::unordered_map<const AudioSource*, State> sources_;
    std::uint64_t totalPlays_ = 0;
};

} // namespace engine
