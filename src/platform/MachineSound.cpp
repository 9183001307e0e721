#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/MachineServices.h"

namespace tavolin {

MachineSound::MachineSound(QStringList moduleFolders) : folders_(std::move(moduleFolders)) {}

MachineSound::~MachineSound() = default;

QStringList MachineSound::moduleFoldersOf(const QString& programFolder) {
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/" TAVOLIN_INSTALLED_MODULE_FOLDER))};
}

void MachineSound::play(const QString& file) {
    if (!loaded_) {
        // Tried once: a program without its module plays nothing rather than looking again at every sound.
        loaded_ = true;
        const QStringList folders = folders_.isEmpty() ? defaultModuleFolders() : folders_;
        QStringList why;
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(QLatin1String(soundModuleName));
            if (!QFileInfo::exists(path))
                continue;
            // Never unloaded: Qt Multimedia keeps threads and state for the life of the program.
            QLibrary module(path);
            if (auto make = reinterpret_cast<MakeSoundOutput>(module.resolve(makeSoundOutputName))) {
                output_.reset(make());
                break;
            }
            why << module.errorString();
        }
        if (!output_ && why.isEmpty())
            qWarning().noquote() << "No sound is played: no" << soundModuleName << "in" << folders.join(QStringLiteral(", "));
        else if (!output_)
            qWarning().noquote() << "No sound is played: the sound module could not be loaded:" << why.join(QStringLiteral("; "));
    }
    if (output_)
        output_->play(file);
}

}  // namespace tavolin
