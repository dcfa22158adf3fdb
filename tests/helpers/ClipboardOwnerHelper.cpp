// Another program on the X server that owns the clipboard, as the tests and
// the hostile benchmark need it: one that never answers, one that offers
// far more than it should (in one property or in pieces), or an ordinary
// one offering a fragment as text or in pieces.
//
// usage: qv_clipboard_owner <answer> <targets> <contents> [stated=N] [piece=N]
//   answer    silent | plain | pieces
//   targets   own (the program's type) | text (UTF8_STRING) | both
//   contents  a file's path, or fill:N for N bytes of filler
//   stated=N  the size a pieces answer states first (else the contents' own)
//   piece=N   the size of each piece (16 KiB unless given)
//
// Prints "owned" once it owns the clipboard, then "requests R sent S" after
// each request and piece (R requests seen, S bytes handed over so far). It
// ends when its standard input closes or another client takes the
// clipboard.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kOwnType = "application/x-quorvane-figures";
constexpr std::size_t kPieceBytes = 16 * 1024;
// The largest property write: Xvfb copies the whole property at each
// append, so that a plain answer of 200 MB in small writes would take it
// many seconds.
constexpr std::size_t kLargestWrite = std::size_t(16) << 20;

enum class Answer { silent, plain, pieces };

struct Options {
    Answer answer = Answer::silent;
    bool offersOwn = false;
    bool offersText = false;
    // Either the bytes themselves or only their size (filler made on the fly).
    std::optional<std::string> bytes;
    std::uint64_t size = 0;
    std::uint64_t stated = 0;
    std::size_t piece = kPieceBytes;
};

[[noreturn]] void usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s silent|plain|pieces own|text|both <file>|fill:N [stated=N] "
                 "[piece=N]\n",
                 program);
    std::exit(2);
}

Options parse(int argc, char* argv[]) {
    if (argc < 4) {
        usage(argv[0]);
    }
    Options options;
    const std::string answer = argv[1];
    const std::string targets = argv[2];
    const std::string contents = argv[3];
    if (answer == "silent") {
        options.answer = Answer::silent;
    } else if (answer == "plain") {
        options.answer = Answer::plain;
    } else if (answer == "pieces") {
        options.answer = Answer::pieces;
    } else {
        usage(argv[0]);
    }
    options.offersOwn = targets == "own" || targets == "both";
    options.offersText = targets == "text" || targets == "both";
    if (!options.offersOwn && !options.offersText) {
        usage(argv[0]);
    }
    if (contents.rfind("fill:", 0) == 0) {
        options.size = std::strtoull(contents.c_str() + 5, nullptr, 10);
    } else {
        std::ifstream file(contents, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", contents.c_str());
            std::exit(2);
        }
        options.bytes.emplace(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
        options.size = options.bytes->size();
    }
    options.stated = options.size;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("stated=", 0) == 0) {
            options.stated = std::strtoull(option.c_str() + 7, nullptr, 10);
        } else if (option.rfind("piece=", 0) == 0) {
            options.piece =
                std::max<std::size_t>(1, std::strtoull(option.c_str() + 6, nullptr, 10));
        } else {
            usage(argv[0]);
        }
    }
    return options;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A transfer in pieces under way: the requestor deletes the property to ask
// for the next one.
struct Transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint64_t offset = 0;
    bool ended = false;
};

class Owner {
public:
    Owner(xcb_connection_t* connection, Options options)
        : connection_(connection), options_(std::move(options)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom(connection_, "CLIPBOARD");
        targets_ = atom(connection_, "TARGETS");
        incr_ = atom(connection_, "INCR");
        own_ = atom(connection_, kOwnType);
        text_ = atom(connection_, "UTF8_STRING");
        // A request of the largest size the server takes, less its header.
        largestWrite_ = std::min(std::size_t(xcb_get_maximum_request_length(connection_)) * 4 - 64,
                                 kLargestWrite);
    }

    bool own() {
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
        const bool owned = reply != nullptr && reply->owner == window_;
        std::free(reply);
        return owned;
    }

    // False once another client has taken the clipboard.
    bool handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            request(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_PROPERTY_NOTIFY:
            propertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR:
            return false;
        default:
            break;
        }
        return true;
    }

    void report() const {
        std::printf("requests %d sent %llu\n", requests_, static_cast<unsigned long long>(sent_));
        std::fflush(stdout);
    }

private:
    void request(const xcb_selection_request_event_t& asked) {
        ++requests_;
        report();
        if (options_.answer == Answer::silent) {
            return;
        }
        // An old requestor names no property: the target stands for it.
        const xcb_atom_t property = asked.property != XCB_ATOM_NONE ? asked.property : asked.target;
        const bool offered = (asked.target == own_ && options_.offersOwn) ||
                             (asked.target == text_ && options_.offersText);
        if (asked.target == targets_) {
            std::vector<xcb_atom_t> list{targets_};
            if (options_.offersOwn) {
                list.push_back(own_);
            }
            if (options_.offersText) {
                list.push_back(text_);
            }
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, asked.requestor, property,
                                XCB_ATOM_ATOM, 32, std::uint32_t(list.size()), list.data());
            notify(asked, property);
        } else if (!offered) {
            notify(asked, XCB_ATOM_NONE);
        } else if (options_.answer == Answer::plain) {
            writeWhole(asked.requestor, property, asked.target);
            notify(asked, property);
        } else {
            startPieces(asked, property);
        }
    }

    // Bytes [from, from + count) of the contents.
    std::string slice(std::uint64_t from, std::size_t count) const {
        if (options_.bytes) {
            return options_.bytes->substr(std::size_t(from), count);
        }
        const std::uint64_t left = options_.size > from ? options_.size - from : 0;
        return std::string(std::size_t(std::min<std::uint64_t>(left, count)), 'x');
    }

    // The whole contents in one property, however large, written as the
    // server takes it.
    void writeWhole(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8, 0,
                            nullptr);
        for (std::uint64_t offset = 0; offset < options_.size; offset += largestWrite_) {
            const std::string piece = slice(offset, largestWrite_);
            xcb_change_property(connection_, XCB_PROP_MODE_APPEND, requestor, property, type, 8,
                                std::uint32_t(piece.size()), piece.data());
            sent_ += piece.size();
        }
    }

    void startPieces(const xcb_selection_request_event_t& asked, xcb_atom_t property) {
        transfer_ = Transfer{asked.requestor, property, asked.target, 0, false};
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, asked.requestor, XCB_CW_EVENT_MASK, &events);
        const auto stated = std::uint32_t(std::min<std::uint64_t>(options_.stated, UINT32_MAX));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, asked.requestor, property, incr_,
                            32, 1, &stated);
        notify(asked, property);
    }

    void propertyChanged(const xcb_property_notify_event_t& change) {
        if (!transfer_ || transfer_->ended || change.window != transfer_->requestor ||
            change.atom != transfer_->property || change.state != XCB_PROPERTY_DELETE) {
            return;
        }
        const std::string piece = slice(transfer_->offset, options_.piece);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, transfer_->requestor,
                            transfer_->property, transfer_->type, 8, std::uint32_t(piece.size()),
                            piece.data());
        transfer_->offset += piece.size();
        sent_ += piece.size();
        // The empty piece ends the transfer.
        transfer_->ended = piece.empty();
        xcb_flush(connection_);
        report();
    }

    void notify(const xcb_selection_request_event_t& asked, xcb_atom_t property) {
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = asked.time;
        answer.requestor = asked.requestor;
        answer.selection = asked.selection;
        answer.target = asked.target;
        answer.property = property;
        xcb_send_event(connection_, 0, asked.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&answer));
        xcb_flush(connection_);
        report();
    }

    xcb_connection_t* connection_;
    Options options_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t own_ = XCB_ATOM_NONE;
    xcb_atom_t text_ = XCB_ATOM_NONE;
    std::size_t largestWrite_ = 0;
    std::optional<Transfer> transfer_;
    int requests_ = 0;
    std::uint64_t sent_ = 0;
};

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

int main(int argc, char* argv[]) {
    Options options = parse(argc, argv);
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    Owner owner(connection.get(), std::move(options));
    if (!owner.own()) {
        std::fprintf(stderr, "could not take the clipboard\n");
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    pollfd watched[2] = {{xcb_get_file_descriptor(connection.get()), POLLIN, 0},
                         {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection.get())) {
            const bool goOn = owner.handle(event);
            std::free(event);
            if (!goOn) {
                return 0;
            }
        }
        if (xcb_connection_has_error(connection.get())) {
            return 1;
        }
        if (poll(watched, 2, -1) < 0) {
            return 1;
        }
        if (watched[1].revents != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                owner.report();
                return 0;
            }
        }
    }
}
