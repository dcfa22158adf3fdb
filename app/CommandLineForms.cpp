#include "app/CommandLineForms.h"

#include "app/BreakoutSpeedSetting.h"
#include "assets/Artwork.h"
#include "base/AppError.h"
#include "editing/export/SheetExport.h"
#include "editing/export/SheetFileTarget.h"
#include "editing/files/FieldDocumentFile.h"
#include "field/pictures/PngLimits.h"
#include "field/pictures/TPNGObject.h"
#include "layout/DecodedLogo.h"
#include "layout/FieldPlanGrid.h"
#include "layout/LayoutModel.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/SightJson.h"
#include "layout/sight/SightScene.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHashFunctions>

#include <cstdlib>
#include <new>
#include <type_traits>

namespace {

const QString kHelpHint = QStringLiteral("Справка: quorvane --help");

TPNGObject builtInPicture(const char* path) {
    return TPNGObject::loadFromFile(QString::fromLatin1(path), PngLimits::builtIn());
}

void say(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// One message on standard error, with the program's name before it.
int fail(std::FILE* err, const QString& message) {
    say(err, QStringLiteral("quorvane: ") + message + QLatin1Char('\n'));
    return EXIT_FAILURE;
}

// What is asked for goes to standard output whole, or the run fails.
int answer(std::FILE* out, std::FILE* err, const QByteArray& bytes) {
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out) !=
            std::size_t(bytes.size()) ||
        std::fflush(out) != 0) {
        return fail(err, QStringLiteral("не удалось вывести ответ."));
    }
    return EXIT_SUCCESS;
}

TPNGObject logoOf(const FieldDocument& document) {
    return document.logoPng ? DecodedLogo::decode(*document.logoPng)
                            : builtInPicture(qv::art::kExportLogoImage);
}

void checkNotTheLayout(const ExportRequest& request) {
    const QFileInfo output(request.output);
    const QFileInfo layout(request.layout);
    if (output.exists() && output.canonicalFilePath() == layout.canonicalFilePath()) {
        throw AppError(QStringLiteral("лист нельзя сохранить в сам файл схемы."));
    }
}

void exportSheet(const ExportRequest& request) {
    const FieldDocument document = FieldDocumentFile::read(request.layout);
    checkNotTheLayout(request);
    LayoutModel model;
    model.reset(document);
    const TPNGObject logo = logoOf(document);
    const MasterPictures masters;
    // The running speed is the user's own, as in the window: the remembered
    // one, read and never written.
    const SheetExport sheetExport(FieldGeometry(), request.unit,
                                  {request.eyeMetres, BreakoutSpeedSetting::speed()});
    const std::optional<ExportLayout> layout = sheetExport.layoutOf(model, masters, logo);
    if (!layout) {
        // As the window's commands, which save nothing for an empty field.
        throw AppError(QStringLiteral("в схеме нет ни одной фигуры, сохранять нечего."));
    }
    const QString failed = QStringLiteral("Не удалось сохранить изображение: ");
    try {
        SheetFileTarget::checkWritable(request.output);
    } catch (const AppError& error) {
        throw AppError(failed + error.text());
    }
    const TPNGObject plan = FieldPlanGrid::plan(request.unit);
    const TPNGObject legend = FieldPlanGrid::legend(request.unit);
    const TPNGObject mark = builtInPicture(qv::art::kFieldMakerMark);
    const ExportArtwork artwork{plan, legend, mark};
    try {
        switch (request.format) {
        case ExportRequest::Format::jpeg:
            sheetExport.writePicture(*layout, artwork, SheetFileFormat::Jpeg, request.output);
            break;
        case ExportRequest::Format::png:
            sheetExport.writePicture(*layout, artwork, SheetFileFormat::Png, request.output);
            break;
        case ExportRequest::Format::pdf:
            sheetExport.writePdf(*layout, artwork, request.output, request.paper, request.pages);
            break;
        }
    } catch (const AppError& error) {
        throw AppError(failed + error.text());
    }
}

QByteArray sightOf(const SightRequest& request) {
    const FieldDocument document = FieldDocumentFile::read(request.layout);
    ShownFigureFootprints footprints;
    const qv::sight::SightScene scene(
        FieldGeometry().sightArea(),
        footprints.sightFigures(document.figures, document.sight.heights()));
    return qv::sight::SightJson::write(scene, scene.look(request.from, request.eyeMetres));
}

// Qt's own notes (a runtime folder not set, a font substituted) would come
// between a script and the one message it reads; what fails is said by the
// run itself. Only Qt's reports of real failures are let through.
void onlyFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        say(stderr, message + QLatin1Char('\n'));
    }
}

} // namespace

bool CommandLineForms::wanted(int argc, char** argv) {
    return CommandLineRequests::asksForCommandLine(argumentsOf(argc, argv));
}

QStringList CommandLineForms::argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

int CommandLineForms::main(int argc, char** argv) {
    const QStringList arguments = argumentsOf(argc, argv);
    // No display is needed or used, whatever the environment names; and
    // Qt is given none of the arguments, which are all ours.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(onlyFailures);
    // The PDF writer lists the fonts in the order of a hash: with Qt's
    // seed drawn afresh at every start, the same layout would give another
    // file at every run. A script keeping its sheets wants the same bytes.
    QHashSeed::setDeterministicGlobalSeed();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    return run(arguments, stdout, stderr);
}

int CommandLineForms::run(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    const CommandLineRequest request = CommandLineRequests::parse(arguments);
    try {
        return std::visit(
            [&](const auto& asked) -> int {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, HelpRequest>) {
                    return answer(out, err, CommandLineRequests::usage().toUtf8());
                } else if constexpr (std::is_same_v<Asked, CommandLineMistake>) {
                    return fail(err, asked.message + QLatin1Char(' ') + kHelpHint);
                } else if constexpr (std::is_same_v<Asked, ExportRequest>) {
                    exportSheet(asked);
                    return EXIT_SUCCESS;
                } else {
                    return answer(out, err, sightOf(asked));
                }
            },
            request);
    } catch (const AppError& error) {
        return fail(err, error.text());
    } catch (const std::bad_alloc&) {
        return fail(err, QStringLiteral("не хватило памяти."));
    } catch (const std::exception& error) {
        return fail(err, QString::fromUtf8(error.what()));
    }
}
