/*
 * Supplies the scripted services that tests run against, and the object that puts them in place.
 * The dialog, download and other doubles answer from queues or flags the test sets, and keep a
 * record of each call. A dialog nobody scripted records a gtest failure and returns what a
 * declining user would. TestServices builds a fresh Services, fills each slot with a double while
 * keeping a typed reference to it, and sends every report through a throwaway wrapper over one
 * recording engine. On destruction it reinstalls whatever was current before, so nested instances
 * must end in the reverse order of their creation.
 */
#include "TestServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestCertificates.h"
#include "mail/MailSender.h"
#include "net/HotelService.h"

namespace tavolin::test {

void ScriptedDialogs::message(const QString& text, Icon) { shown_ << text; }

Dialogs::Answer ScriptedDialogs::ask(const QString& text, Buttons buttons) {
    shown_ << text;
    questions_ << text;
    // With no scripted answer the test fails, but the call still returns the declining choice for
    // its buttons (Cancel for OkCancel, No otherwise), so the code under test carries on down its
    // refusal path.
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
    }
    // Answers are used first in, first out: queuing Yes then No answers the first question Yes and
    // the second No.
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QColor> ScriptedDialogs::chooseColour(const QColor&) {
    // Counted before the queue is checked, so an unscripted chooser still shows in
    // colourChoosers().
    ++colourChoosers_;
    if (colours_.empty()) {
        ADD_FAILURE() << "unexpected colour chooser";
        return std::nullopt;
    }
    const auto c = colours_.front();
    colours_.pop_front();
    return c;
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString&, const QString&) {
    fileDialogs_ << caption;
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected save-file dialog: " << caption.toStdString();
        return {};
    }
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

bool FakeDownloader::download(const QString& url, const QString& file) {
    requested << url;
    // With succeed off the URL is still recorded, but no file is created or changed.
    if (!succeed) return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(content);
    return true;
}

namespace {
// Gives ownership of a new T to the slot and returns the T, typed; the reference holds only while
// the slot keeps that object, which is why services_ is declared before the references bound
// through it.
template <typename T, typename Base>
T& make(std::unique_ptr<Base>& slot) {
    auto p = std::make_unique<T>();
    T& ref = *p;
    slot = std::move(p);
    return ref;
}
// What a window gets for each report: the one recording engine, cleared for the new report.
class SharedReportEngine final : public ReportEngine {
public:
    // Each report gets a new wrapper, and creating one clears the shared engine and its progress,
    // so one report's datasets and values do not carry into the next.
    explicit SharedReportEngine(RecordingReportEngine& engine) : engine_(engine) {
        engine_.clear();
        engine_.setProgress({});
    }
    ~SharedReportEngine() override { engine_.setProgress({}); }
    void clear() override { engine_.clear(); }
    bool loadFromFile(const QString& name) override { return engine_.loadFromFile(name); }
    void addDataset(const QString& name, TableObject* table) override { engine_.addDataset(name, table); }
    void addRows(const QString& name, DatasetRows rows) override { engine_.addRows(name, std::move(rows)); }
    void removeDataset(const QString& name) override { engine_.removeDataset(name); }
    void setValue(const QString& name, const QString& value) override { engine_.setValue(name, value); }
    // The progress the window asked for goes with each report.
    void showPreview() override {
        // progress() is what the window set on this wrapper; it is handed over just before
        // rendering because the shared engine outlives every wrapper.
        engine_.setProgress(progress());
        engine_.showPreview();
    }
    bool print() override {
        engine_.setProgress(progress());
        return engine_.print();
    }
    bool exportToPdf(const QString& file) override {
        engine_.setProgress(progress());
        return engine_.exportToPdf(file);
    }
    QSet<QString> templateNames() const override { return engine_.templateNames(); }

private:
    RecordingReportEngine& engine_;
};

QString newTemporaryFolder() {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-test-XXXXXX"));
    // Auto-removal is off so the folder outlives this QTemporaryDir; ~TestServices deletes it.
    dir.setAutoRemove(false);
    return dir.path();
}

// Any exception from Services::current is read as nothing installed, so the first TestServices
// records a null previous set.
Services* currentOrNull() {
    try {
        return &Services::current();
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

// Members are built in declaration order: services_, temp_, reports_ (still empty), then the
// references. The reports initialiser assigns reports_ and binds to the engine it now owns.
TestServices::TestServices()
    : services_(std::make_unique<Services>()),
      temp_(newTemporaryFolder()),
      dialogs(make<ScriptedDialogs>(services_->dialogs)),
      clock(make<FixedClock>(services_->clock)),
      network(make<SwitchableNetwork>(services_->network)),
      workstation(make<FixedWorkstation>(services_->workstation)),
      sound(make<RecordingSound>(services_->sound)),
      shell(make<RecordingShell>(services_->shell)),
      downloader(make<FakeDownloader>(services_->downloader)),
      processes(make<RecordingProcesses>(services_->processes)),
            // The templates as the build installs them beside the program, then where the program looks.
      reports(*(reports_ = std::make_unique<RecordingReportEngine>(
                    temp_, QStringList{QStringLiteral(TAVOLIN_TEMPLATE_DIR)} + defaultTemplateFolders()))) {
    services_->tempFolder = temp_;
    // Every report request gets a fresh wrapper over the same RecordingReportEngine, so tests read
    // all outputs in one place; the lambda captures this and must not run after this object is
    // gone.
    services_->reports = [this] { return std::make_unique<SharedReportEngine>(*reports_); };
    services_->hotelService = std::make_unique<CurlHotelService>(testPeerTrust());
    // Mail goes to the real SMTP server a test starts on loopback.
    services_->mail = std::make_unique<CurlMailSender>(testPeerTrust());
    services_->downloadSite = QStringLiteral("https://downloads.test");
    previous_ = currentOrNull();
    Services::install(services_.get());
}

TestServices::~TestServices() {
    // Restores what was current at construction (null if nothing was), then deletes the temporary
    // folder and the report files in it.
    Services::install(previous_);
    QDir(temp_).removeRecursively();
}

}  // namespace tavolin::test
