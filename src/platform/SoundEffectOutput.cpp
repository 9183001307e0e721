// The sound module: the only code of the program that links Qt Multimedia.
#include <QSoundEffect>
#include <QUrl>

#include "platform/SoundOutput.h"

namespace {

class EffectOutput final : public tavolin::SoundOutput {
public:
    void play(const QString& file) override {
        effect_.stop();
        effect_.setSource(QUrl::fromLocalFile(file));
        effect_.play();
    }

private:
    QSoundEffect effect_;
};

}  // namespace

extern "C" Q_DECL_EXPORT tavolin::SoundOutput* tavolinSoundOutput() { return new EffectOutput; }
