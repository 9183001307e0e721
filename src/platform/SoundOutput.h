#pragma once

#include <QString>

namespace tavolin {

// What the sound module (libtavolin-sound.so) gives the program: Qt Multimedia, with PulseAudio and its
// codecs, is loaded with it at the first sound instead of at every start (MachineSound).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Stops what is playing and plays `file` (WAV); silent where there is no audio device.
    virtual void play(const QString& file) = 0;
};

// The module's one entry, by this name: a new output the caller owns.
using MakeSoundOutput = SoundOutput* (*)();
inline constexpr char makeSoundOutputName[] = "tavolinSoundOutput";
inline constexpr char soundModuleName[] = "libtavolin-sound.so";

}  // namespace tavolin
