#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace tavolin {

struct MailAccount;
struct MailMessage;
struct HotelReply;

// The one way windows wait for an outside server (the mail server, the hotel service): the call runs
// on a worker thread while the window stays painted and movable and shows what it waits for in a small
// progress dialog with Cancel. The window cannot be closed nor used meanwhile; other windows can. What
// comes before and after the call (the database part of the command) stays on the interface thread.
// A call must touch no widget and no database connection: it gets its inputs by value.
namespace outside {

// Runs `call` on a worker thread and returns once it ended; the exception it ended with is raised
// here. Cancel makes the mail sender and the hotel service end their call at once with their own
// error (MailError, HotelServiceError), so a cancelled call fails as a failed send or request does.
// Without `background` (a test's scripted server) the call runs here and now, as any other step.
void run(QWidget* window, const QString& waitingFor, const std::function<void()>& call, bool background = true);

// Runs work(0) … work(count - 1) on up to `connections` worker threads together. Each item's work
// returns what the interface thread does with its result; that runs there as each item ends, and the
// progress counts the items ended. An exception of the work or of what it returned stops the rest and
// is raised here. Returns false when the user cancelled: the items not ended by then are left alone.
bool runEach(QWidget* window, const QString& waitingFor, int count, int connections,
             const std::function<std::function<void()>(int)>& work,
             const std::function<void(int ended, int count)>& progressed = {}, bool background = true);

// The mail sender of the services, in the background.
void sendMail(QWidget* window, const MailAccount& account, const MailMessage& message);
// As sendWhenAddressed: returns false, sending nothing, when the message has no recipient.
bool sendMailWhenAddressed(QWidget* window, const MailAccount& account, const MailMessage& message);
// A hotel-service request of the services, in the background, and its reply read.
HotelReply fetchHotelReply(QWidget* window, const QString& address);

// The small window of the call the program waits for now ("OutsideCallProgress": what is waited for,
// the items ended and the Cancel button "BCancel"), or nullptr.
QDialog* waitingDialog();

}  // namespace outside
}  // namespace tavolin
