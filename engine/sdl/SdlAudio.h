#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Log;
class ReconnectingAudio;

// Sound through SDL_mixer. Every audio source owns one mixer channel, so
// playing a sound that is still playing restarts it instead of layering a
// second copy, while different sources play together.
class SdlAudio : public AudioBackend {
public:
    // Null with `error` set when no audio device can be opened.
    static std::unique_ptr<SdlAudio> open(std::string& error);
    // Sound that outlives its device, through SdlAudio on the device SDL
    // picks, reopened when a device comes back.
    static std::unique_ptr<ReconnectingAudio> reconnecting(Log& log);
    ~SdlAudio() override;

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void pause(AudioSource& source) override;
    void resume(AudioSource& source) override;
    bool isPaused(const AudioSource& source) const override;
    void sourceRemoved(AudioSource& source) override;
    // SDL's number for the opened device, as its removal event names it; 0
    // when it could not be told.
    int deviceId() const { return deviceId_; }

private:
    SdlAudio(int frequency, unsigned short format, int channels);
    int channelFor(AudioSource& source);
    Mix_Chunk* chunkFor(const AudioClipRef& clip, float pitch);

    int frequency_;
    unsigned short format_;
    int deviceChannels_;
    int deviceId_ = 0;
    std::unordered_map<const AudioSource*, int> channels_;
    std::vector<int> freeChannels_;
    int allocated_ = 0;
    struct Converted {
        AudioClipRef clip; // keeps the key's clip alive
        std::vector<unsigned char> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Converted>> chunks_;
};

} // namespace engine
