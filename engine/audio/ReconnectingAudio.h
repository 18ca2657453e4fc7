#pragma once

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

// A sound device just opened: the back end that plays on it, and SDL's
// number for the device as its removal event names it (0 when not known:
// then any opened output device that is removed is taken to be this one).
struct OpenedAudio {
    std::unique_ptr<AudioBackend> backend;
    int deviceId = 0;
};

// Sound that outlives its device. It plays through a back end it opens
// itself. When that device is removed it closes it and plays nothing, with
// one warning, until an output device is added; then it opens one again and
// restarts the looping sounds that were still wanted (the music). A start
// with no device is the same wait. A failed attempt is silent: the next added
// device is the next try.
//
// While there is no device a looping source that was played and not stopped
// counts as playing, so the game's books stay as they were; one-shot sounds
// are dropped. A pause holds across a change of device.
class ReconnectingAudio : public AudioBackend {
public:
    // Opens a device, or sets `error` and returns no back end.
    using Opener = std::function<OpenedAudio(std::string& error)>;

    // Tries the opener at once. A failure is logged as the one warning
    // "<error>; playing without sound".
    ReconnectingAudio(Opener opener, Log& log);
    ~ReconnectingAudio() override;
    ReconnectingAudio(const ReconnectingAudio&) = delete;
    ReconnectingAudio& operator=(const ReconnectingAudio&) = delete;

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void pause(AudioSource& source) override;
    void resume(AudioSource& source) override;
    bool isPaused(const AudioSource& source) const override;
    void sourceRemoved(AudioSource& source) override;
    void deviceAdded() override;
    void deviceRemoved(int deviceId) override;

    bool hasDevice() const { return device_.backend != nullptr; }
    // The open device's number; 0 with no device.
    int deviceId() const { return device_.backend ? device_.deviceId : 0; }

private:
    bool tryOpen(std::string& error);
    void forget(const AudioSource& source);
    void unpause(const AudioSource& source);

    Opener opener_;
    Log& log_;
    OpenedAudio device_;
    // Looping sources played and not stopped since, in the order they were
    // first played, so a reopened device gives them their channels in that
    // order again.
    std::vector<AudioSource*> wantedLoops_;
    // Paused sources, kept here so that a device opened during a pause
    // starts the wanted loops paused, not playing.
    std::vector<const AudioSource*> paused_;
};

} // namespace engine
