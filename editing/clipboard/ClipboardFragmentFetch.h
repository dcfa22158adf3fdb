#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

// Fetches figures from the clipboard for a paste without ever blocking the
// window and without taking more than a fragment can be. Qt's own clipboard
// asks the owner synchronously (the list of types, then each type), waiting
// up to five seconds each time on an owner that never answers, and fetches
// and converts whatever size is offered before anyone can look at it. On an
// X server this asks the owner once, for the program's own type, and learns
// the size of the answer before reading it; text is asked for only when the
// owner has said it has no figures. Elsewhere, and when the program owns the
// clipboard itself, Qt's in-process data is read, its size checked first.
class ClipboardFragmentFetch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // How long the owner has to answer.
    static constexpr int answerMs = 2000;

    // got runs with the fragment's bytes and whether they came as the
    // program's own type (else as UTF-8 text, which may be one); refused with a Russian message
    // when the clipboard holds more than a fragment can be or does not answer.
    ClipboardFragmentFetch(std::function<void(const QByteArray&, bool ownType)> got,
                           std::function<void(const QString&)> refused, QObject* parent = nullptr);
    ~ClipboardFragmentFetch() override;

    // Starts one fetch; one already under way is given up.
    void fetch();
    bool isFetching() const { return bool(x11_); }

    // What a paste reads from in-process data: the program's type, else its
    // text, each only when it is no larger than a fragment can be. None
    // when there is nothing of the kind; the message when it is too large.
    struct Found {
        std::optional<QByteArray> bytes;
        bool ownType = false;
        std::optional<QString> refusal;
    };
    static Found fromMimeData(const QMimeData& data);

    static QString tooLargeText();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct X11Fetch;
    void fetchFromQt();
    void ask(const char* target);
    void answered(quint32 property);
    void watchAnswerGrow();
    void readIncrement();
    void finish(std::optional<QByteArray> bytes, std::optional<QString> refusal);

    std::function<void(const QByteArray&, bool ownType)> got_;
    std::function<void(const QString&)> refused_;
    std::unique_ptr<X11Fetch> x11_;
    QTimer timeout_;
};
