/*
 * Gets the clipboard's bytes for a paste, either at once from Qt's mime data or by asking the
 * owner through the X server. For the second way fetch creates a window, ask requests a type, and
 * nativeEventFilter passes the replies to answered, watchAnswerGrow and readIncrement. The
 * request's state lives in x11_, which is set exactly while such a fetch runs. finish ends a
 * fetch, destroys that state and calls at most one of the two callbacks, so code holding a
 * reference into x11_ must return right after calling it.
 */
#include "editing/clipboard/ClipboardFragmentFetch.h"

#include "editing/clipboard/FigureFragmentFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Asked for second, once the owner has turned down the program's own type.
constexpr const char* kTextTarget = "UTF8_STRING";
const QString kPlainText = QStringLiteral("text/plain");

// The X server's connection, when the program runs on one.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for one round trip to the X server, not for the clipboard's owner. The 0 lets the server
// create the atom if it does not exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A property's reply, freed with it.
struct PropertyReply {
    explicit PropertyReply(xcb_get_property_reply_t* reply) : reply_(reply) {}
    ~PropertyReply() { std::free(reply_); }
    // With copying off the reply is freed exactly once. readProperty can still return one by
    // value, since the object is built in place.
    PropertyReply(const PropertyReply&) = delete;
    PropertyReply& operator=(const PropertyReply&) = delete;
    xcb_get_property_reply_t* operator->() const { return reply_; }
    explicit operator bool() const { return reply_ != nullptr; }
    // A copy, so the bytes outlive the reply. Needs a reply that is not null.
    QByteArray bytes() const {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply_)),
                          xcb_get_property_value_length(reply_));
    }

private:
    xcb_get_property_reply_t* reply_;
};

// longs counts units of four bytes. With 0 no data comes back, but type and bytes_after are filled
// in, which is how the callers learn the size first. With remove set, the server deletes the
// property only when the read reaches its end.
PropertyReply readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                           bool remove, quint32 longs) {
    return PropertyReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, remove ? 1 : 0, window, name, XCB_ATOM_ANY, 0, longs),
        nullptr));
}

} // namespace

// What one fetch over X holds. A new fetch gets a new window, so late events for an abandoned one
// no longer match and are passed over.
struct ClipboardFragmentFetch::X11Fetch {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t target = XCB_ATOM_NONE;
    // Also tells finish which type the bytes came as.
    bool askedForText = false;
    // Reading a large answer piece by piece.
    bool incremental = false;
    QByteArray received;

    ~X11Fetch() {
        if (connection != nullptr && window != 0) {
            // The window lives in the server, and the flush sends the request out now instead of
            // with whatever comes next.
            xcb_destroy_window(connection, window);
            xcb_flush(connection);
        }
    }
};

ClipboardFragmentFetch::ClipboardFragmentFetch(std::function<void(const QByteArray&, bool)> got,
                                               std::function<void(const QString&)> refused,
                                               QObject* parent)
    : QObject(parent), got_(std::move(got)), refused_(std::move(refused)) {
    timeout_.setSingleShot(true);
    // Started again by ask, by the start of a transfer in pieces and by each piece, so it limits
    // the owner's silence and not the length of the whole transfer.
    timeout_.setInterval(answerMs);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        finish(std::nullopt, QStringLiteral("Фигуры не вставлены: программа, которой принадлежит "
                                            "буфер обмена, не отвечает."));
    });
}

ClipboardFragmentFetch::~ClipboardFragmentFetch() {
    // The filter is installed only while x11_ is set.
    if (x11_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

QString ClipboardFragmentFetch::tooLargeText() {
    return QStringLiteral("Фигуры из буфера обмена не вставлены: их описание слишком большое.");
}

ClipboardFragmentFetch::Found ClipboardFragmentFetch::fromMimeData(const QMimeData& data) {
    // Our own type first; a script may put the same JSON as plain text. The
    // type list is looked at before any data is, and text is taken as the
    // bytes it is kept as, without a conversion of its own.
    const QStringList formats = data.formats();
    for (const QString& format : {FigureFragmentFormat::mimeType, kPlainText}) {
        if (!formats.contains(format)) {
            continue;
        }
        const QByteArray bytes = data.data(format);
        // Data of our own type that is too large ends the search and is not tried again as text.
        // Empty data does go on to the next type.
        if (bytes.size() > FigureFragmentFormat::maxBytes) {
            return {std::nullopt, false, tooLargeText()};
        }
        if (!bytes.isEmpty()) {
            return {bytes, format == FigureFragmentFormat::mimeType, std::nullopt};
        }
    }
    return {};
}

void ClipboardFragmentFetch::fetch() {
    // With neither bytes nor a refusal this gives up the earlier fetch without calling anyone.
    finish(std::nullopt, std::nullopt);
    xcb_connection_t* connection = x11Connection();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (connection == nullptr || clipboard->ownsClipboard()) {
        fetchFromQt();
        return;
    }
    auto x11 = std::make_unique<X11Fetch>();
    x11->connection = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    x11->window = xcb_generate_id(connection);
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Never shown: the window only gives the owner a place to put its answer. Property events have
    // to be selected for it, or the pieces of a large answer would go unnoticed; the selection's
    // own notification comes without being selected.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, x11->window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    x11->clipboard = atom(connection, "CLIPBOARD");
    x11->property = atom(connection, "QUORVANE_PASTE");
    x11->incr = atom(connection, "INCR");
    // ask works through x11_, so it has to be in place first.
    x11_ = std::move(x11);
    QCoreApplication::instance()->installNativeEventFilter(this);
    ask(FigureFragmentFormat::mimeType.toLatin1().constData());
}

void ClipboardFragmentFetch::fetchFromQt() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const Found found = data != nullptr ? fromMimeData(*data) : Found{};
    if (found.refusal) {
        refused_(*found.refusal);
    } else if (found.bytes) {
        got_(*found.bytes, found.ownType);
    }
}

void ClipboardFragmentFetch::ask(const char* target) {
    X11Fetch& x11 = *x11_;
    x11.target = atom(x11.connection, target);
    xcb_convert_selection(x11.connection, x11.window, x11.clipboard, x11.target, x11.property,
                          XCB_CURRENT_TIME);
    // xcb only queues requests. Without the flush the owner might not be asked while the timer
    // already runs.
    xcb_flush(x11.connection);
    timeout_.start();
}

// Returning true keeps an event from Qt. Events for other windows must go through, since Qt's own
// clipboard work depends on the same kinds.
bool ClipboardFragmentFetch::nativeEventFilter(const QByteArray& eventType, void* message,
                                               qintptr*) {
    if (!x11_ || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as a selection's answer is. Masking it
    // off turns 159 into 31, the plain selection notification.
    const int type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != x11_->window) {
            return false;
        }
        answered(notify->property);
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window != x11_->window) {
            return false;
        }
        // Deleting the property raises this event too, our own deletions included; only new values
        // carry data.
        if (change->atom == x11_->property && change->state == XCB_PROPERTY_NEW_VALUE) {
            if (x11_->incremental) {
                readIncrement();
            } else {
                watchAnswerGrow();
            }
        }
        return true;
    }
    return false;
}

// answer is the property the owner has filled, or none when it cannot give the type asked for. A
// filled one holds either the whole data or, when its type is INCR, the notice that pieces will
// follow.
void ClipboardFragmentFetch::answered(quint32 answer) {
    X11Fetch& x11 = *x11_;
    if (answer == XCB_ATOM_NONE) {
        // The owner has no figures; text may still hold some.
        if (!x11.askedForText) {
            x11.askedForText = true;
            ask(kTextTarget);
        } else {
            // Neither type is there, as with a copied picture, so the paste ends without a
            // message.
            finish(std::nullopt, std::nullopt);
        }
        return;
    }
    // The size first, with nothing of the data read.
    const PropertyReply head = readProperty(x11.connection, x11.window, x11.property, false, 0);
    if (!head) {
        finish(std::nullopt, std::nullopt);
        return;
    }
    if (head->type == x11.incr) {
        // Sent in pieces: the owner states a lower bound of the size. The
        // property stays until the offer is taken, since deleting it is what
        // asks the owner for the first piece.
        const PropertyReply bound =
            readProperty(x11.connection, x11.window, x11.property, false, 1);
        const QByteArray value = bound ? bound.bytes() : QByteArray();
        quint32 atLeast = 0;
        // A bound that is missing or too short leaves 0 and lets the transfer start; readIncrement
        // still checks the running total against the limit.
        if (value.size() >= 4) {
            std::memcpy(&atLeast, value.constData(), 4);
        }
        if (atLeast > quint32(FigureFragmentFormat::maxBytes)) {
            finish(std::nullopt, tooLargeText());
            return;
        }
        // From here on a new value of the property is a piece to take, no longer an answer still
        // being written.
        x11.incremental = true;
        xcb_delete_property(x11.connection, x11.window, x11.property);
        xcb_flush(x11.connection);
        timeout_.start();
        return;
    }
    // Nothing has been read yet, so bytes_after is the full size.
    if (head->bytes_after > quint32(FigureFragmentFormat::maxBytes)) {
        xcb_delete_property(x11.connection, x11.window, x11.property);
        finish(std::nullopt, tooLargeText());
        return;
    }
    // Rounded up to whole units: 10 bytes give (10 + 3) / 4 = 3 units, room for 12. Rounding down
    // would cut off the tail and leave the property undeleted.
    const PropertyReply whole =
        readProperty(x11.connection, x11.window, x11.property, true, (head->bytes_after + 3) / 4);
    finish(whole ? std::optional<QByteArray>(whole.bytes()) : std::nullopt, std::nullopt);
}

void ClipboardFragmentFetch::watchAnswerGrow() {
    // The owner writes its answer before it says it is there: one that
    // writes more than a fragment can be is refused while it writes, however
    // long it would take to finish.
    X11Fetch& x11 = *x11_;
    const PropertyReply head = readProperty(x11.connection, x11.window, x11.property, false, 0);
    // An INCR property holds only the size bound, which answered looks at.
    if (head && head->type != x11.incr &&
        head->bytes_after > quint32(FigureFragmentFormat::maxBytes)) {
        finish(std::nullopt, tooLargeText());
    }
}

void ClipboardFragmentFetch::readIncrement() {
    X11Fetch& x11 = *x11_;
    const PropertyReply head = readProperty(x11.connection, x11.window, x11.property, false, 0);
    if (!head) {
        finish(std::nullopt, std::nullopt);
        return;
    }
    // Checked before the piece is read: with a limit of 1000 and 900 bytes received, a piece of
    // 101 ends the fetch uncopied.
    if (x11.received.size() + qint64(head->bytes_after) > FigureFragmentFormat::maxBytes) {
        finish(std::nullopt, tooLargeText());
        return;
    }
    // Deleting the property with the read is what asks the owner for the next piece.
    const PropertyReply piece =
        readProperty(x11.connection, x11.window, x11.property, true, (head->bytes_after + 3) / 4);
    const QByteArray bytes = piece ? piece.bytes() : QByteArray();
    xcb_flush(x11.connection);
    if (bytes.isEmpty()) {
        finish(x11.received, std::nullopt); // the empty piece ends it
        return;
    }
    x11.received.append(bytes);
    timeout_.start();
}

// The one way a fetch over X ends. bytes is taken by value, so the data received survives the
// reset of x11_ below.
void ClipboardFragmentFetch::finish(std::optional<QByteArray> bytes,
                                    std::optional<QString> refusal) {
    timeout_.stop();
    // Read now, as the state it comes from is about to go.
    const bool ownType = x11_ && !x11_->askedForText;
    if (x11_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // Dropped before the callbacks run, so that one of them may start a new fetch.
        x11_.reset();
    }
    if (refusal) {
        refused_(*refusal);
    } else if (bytes && !bytes->isEmpty()) {
        got_(*bytes, ownType);
    }
}
