#pragma once

#include "app/CommandLineRequests.h"

#include <QStringList>

#include <cstdio>

// The program without a window: quorvane --export, --sight and --help. Run
// on Qt's offscreen platform with no splash, no window, no update check, no
// recovery copy and no settings read or written; standard output carries
// only what was asked for (the JSON, the usage), and every failure is one
// message on standard error and exit status 1.
class CommandLineForms {
public:
    // Whether main() is to run these rather than the window.
    static bool wanted(int argc, char** argv);
    // Makes the application object on the offscreen platform, whatever the
    // environment says, runs the request and gives the exit status.
    static int main(int argc, char** argv);

    // Runs the arguments (the program's name first) in an application that
    // already exists, writing to out and err.
    static int run(const QStringList& arguments, std::FILE* out, std::FILE* err);

private:
    static QStringList argumentsOf(int argc, char** argv);
};
