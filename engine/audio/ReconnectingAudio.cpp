/*
 * Passes each call on to the back end of the open device, if there is one, and keeps two lists of
 * source pointers beside it, the wanted loops and the paused sources. The lists are updated with
 * or without a device. They answer queries while there is none, and tryOpen replays them into the
 * next back end. Since they hold plain pointers, sourceRemoved must be called before a source is
 * freed.
 */
#include "engine/audio/ReconnectingAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

ReconnectingAudio::ReconnectingAudio(Opener opener, Log& log) : opener_(std::move(opener)), log_(log) {
    std::string error;
    if (!tryOpen(error)) log_.warn(error + "; playing without sound");
}

ReconnectingAudio::~ReconnectingAudio() {
    // The device closes before the opener, which may hold what it needs.
    device_ = {};
}

bool ReconnectingAudio::tryOpen(std::string& error) {
    OpenedAudio opened = opener_(error);
    if (!opened.backend) return false;
    device_ = std::move(opened);
    // Play comes before pause, because a back end ignores a pause for a source that is not
    // playing.
    for (AudioSource* source : wantedLoops_) {
        device_.backend->play(*source);
        if (isPaused(*source)) device_.backend->pause(*source);
    }
    return true;
}

void ReconnectingAudio::forget(const AudioSource& source) {
    wantedLoops_.erase(std::remove(wantedLoops_.begin(), wantedLoops_.end(), &source), wantedLoops_.end());
    unpause(source);
}

void ReconnectingAudio::unpause(const AudioSource& source) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), &source), paused_.end());
}

void ReconnectingAudio::play(AudioSource& source) {
    if (source.loop) {
        if (std::find(wantedLoops_.begin(), wantedLoops_.end(), &source) == wantedLoops_.end())
            wantedLoops_.push_back(&source);
    } else {
        // A source that looped when last played may still be listed; without this a reopened
        // device would start it again.
        forget(source);
    }
    unpause(source);
    if (device_.backend) device_.backend->play(source);
}

void ReconnectingAudio::stop(AudioSource& source) {
    forget(source);
    if (device_.backend) device_.backend->stop(source);
}

bool ReconnectingAudio::isPlaying(const AudioSource& source) const {
    if (device_.backend) return device_.backend->isPlaying(source);
    return std::find(wantedLoops_.begin(), wantedLoops_.end(), &source) != wantedLoops_.end();
}

void ReconnectingAudio::pause(AudioSource& source) {
    // The second test keeps a source from being listed twice. With no device, a one-shot fails the
    // first.
    if (!isPlaying(source) || isPaused(source)) return;
    paused_.push_back(&source);
    if (device_.backend) device_.backend->pause(source);
}

void ReconnectingAudio::resume(AudioSource& source) {
    if (!isPaused(source)) return;
    unpause(source);
    if (device_.backend) device_.backend->resume(source);
}

bool ReconnectingAudio::isPaused(const AudioSource& source) const {
    return std::find(paused_.begin(), paused_.end(), &source) != paused_.end();
}

void ReconnectingAudio::sourceRemoved(AudioSource& source) {
    forget(source);
    if (device_.backend) device_.backend->sourceRemoved(source);
}

void ReconnectingAudio::deviceAdded() {
    if (device_.backend) return;
    std::string error;
    if (tryOpen(error)) log_.info("found a sound device; playing with sound");
}

void ReconnectingAudio::deviceRemoved(int deviceId) {
    // SDL numbers only opened devices; 0 is a device nobody had opened.
    if (!device_.backend || deviceId == 0) return;
    // With device 3 open, the removal of 2 is ignored.
    if (device_.deviceId != 0 && deviceId != device_.deviceId) return;
    // The lists stay as they are for the next tryOpen.
    device_ = {};
    log_.warn("the sound device was removed; playing without sound until one is added");
}

} // namespace engine
