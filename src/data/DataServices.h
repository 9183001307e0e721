#pragma once

#include <QString>
#include <functional>

namespace tavolin {

// What the data module asks of the world outside the databases: the online state for the keep-alive,
// a message box for the errors of reads that may not raise, and the full-house sound. The services
// context answers it (platform/Services.cpp), so the data module includes nothing above it.
class DataServices {
public:
    virtual ~DataServices() = default;
    // Whether the workstation is connected to the internet.
    virtual bool isConnected() const = 0;
    virtual void showError(const QString& text) = 0;
    // The folder downloaded files are kept in, and the vendor's download site.
    virtual QString tempFolder() const = 0;
    virtual QString downloadSite() const = 0;
    // Downloads without keeping the user waiting; `done` runs later with the outcome.
    virtual void downloadInBackground(const QString& url, const QString& file,
                                      std::function<void(bool)> done) = 0;
    virtual void playSound(const QString& file) = 0;

    // The ones in force; throws std::logic_error when none are installed.
    static DataServices& current();
    static void install(DataServices* services);
};

}  // namespace tavolin
