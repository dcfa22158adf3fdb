/*
 * Turns the argument list into one value of the CommandLineRequest variant. parse lets a help
 * argument win first, then split sorts the rest into option values and loose arguments, and
 * exportRequest or sightRequest checks the combination and converts each value. The first thing
 * wrong is thrown as a Mistake from wherever it is found, and parse catches it and returns a
 * CommandLineMistake, so the helpers need no error results. The kOptions table ties the steps
 * together: it gives the spelling, the name used in messages and the form an option belongs to. No
 * file is opened here; the paths are passed on as text.
 */
#include "app/CommandLineRequests.h"

#include "base/ShortQuote.h"
#include "layout/FieldGeometry.h"

#include <QFileInfo>
#include <QHash>

#include <array>
#include <cmath>
#include <optional>

namespace {

// These values are also the keys of Arguments::options. Each needs its row in kOptions: without
// one split calls the option unknown and nameOf gives an empty name.
enum class Option { exportTo, sight, paper, unit, pages, from, eye };
// bothForms: an option either form takes.
enum class Form { exportForm, sightForm, bothForms };

struct OptionRow {
    Option option;
    const char* name;
    Form form;
};

// The length is written out, so a new option needs the count raised along with its row. The order
// matters to checkForm, which reports the first misplaced option in table order.
constexpr std::array<OptionRow, 7> kOptions{{
    {Option::exportTo, "--export", Form::exportForm},
    {Option::paper, "--paper", Form::exportForm},
    {Option::unit, "--unit", Form::exportForm},
    {Option::pages, "--pages", Form::exportForm},
    {Option::sight, "--sight", Form::sightForm},
    {Option::from, "--from", Form::sightForm},
    {Option::eye, "--eye", Form::bothForms},
}};

// The match is exact and case-sensitive, so "--Paper" is not found. The pointer leads into the
// constant table and stays valid for the whole run; null means no such option.
const OptionRow* optionNamed(const QString& name) {
    for (const OptionRow& row : kOptions) {
        if (name == QLatin1String(row.name)) {
            return &row;
        }
    }
    return nullptr;
}

// The way back from an option to its spelling, for messages about an option that is missing or out
// of place.
QString nameOf(Option option) {
    for (const OptionRow& row : kOptions) {
        if (row.option == option) {
            return QString::fromLatin1(row.name);
        }
    }
    return {};
}

QString quote(const QString& text) {
    return QStringLiteral("«") + ShortQuote::of(text) + QStringLiteral("»");
}

// Shared by asksForCommandLine and parse, so that both agree on "-h", the one short spelling that
// counts.
bool isHelp(const QString& argument) {
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

// Thrown inside the parser for the first thing wrong; parse answers it.
struct Mistake {
    QString message;
};

// Being noreturn, it lets functions such as formatOf and paperOf end in a call to it with no
// return value after it.
[[noreturn]] void mistake(const QString& message) {
    throw Mistake{message};
}

// The arguments after the program's name, as options with their values and
// the rest.
struct Arguments {
    QHash<Option, QString> options;
    QStringList rest;
};

// For "--export out.pdf a.qvfield --paper=A3" the options become exportTo = out.pdf and paper =
// A3, and rest holds a.qvfield. Loose arguments keep their order and may stand before, between or
// after the options. The values are still raw text here; only their presence is checked.
Arguments split(const QStringList& arguments) {
    Arguments split;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" counts as a loose argument. Anything else with a leading dash must be in
        // kOptions, which is why a file called "-a.qvfield" has to be written "./-a.qvfield".
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            split.rest.append(argument);
            continue;
        }
        // Only the first "=" separates, so "--export=a=b.pdf" gives the value "a=b.pdf".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionRow* row = optionNamed(name);
        if (row == nullptr) {
            mistake(QStringLiteral("Неизвестный параметр ") + quote(name) + QStringLiteral("."));
        }
        // A repeated option is refused even when both values are the same; otherwise the later one
        // would silently replace the earlier in the hash.
        if (split.options.contains(row->option)) {
            mistake(QStringLiteral("Параметр ") + name + QStringLiteral(" указан дважды."));
        }
        QString value;
        if (equals >= 0) {
            // Only two dashes stop the next argument from being taken, so "--from -5,10" gets
            // "-5,10" as its value and reaches the range check in pointOf. The ++i below steps
            // over the value, which would otherwise be read again as an argument of its own.
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() &&
                   !arguments.at(i + 1).startsWith(QLatin1String("--"))) {
            value = arguments.at(++i);
        }
        // Covers "--paper=", an option at the very end, an option followed by another one, and an
        // empty argument. Later steps can therefore rely on each stored value being non-empty.
        if (value.isEmpty()) {
            mistake(QStringLiteral("После ") + name + QStringLiteral(" нужно значение."));
        }
        split.options.insert(row->option, value);
    }
    return split;
}

// Called with exportForm or sightForm, never with bothForms: the name in the message is chosen
// between those two alone.
void checkForm(const Arguments& arguments, Form form) {
    const QString formName =
        form == Form::exportForm ? QStringLiteral("--export") : QStringLiteral("--sight");
    for (const OptionRow& row : kOptions) {
        if (row.form != form && row.form != Form::bothForms &&
            arguments.options.contains(row.option)) {
            mistake(QStringLiteral("Параметр ") + QString::fromLatin1(row.name) +
                    QStringLiteral(" не относится к ") + formName + QStringLiteral("."));
        }
    }
}

// Only the part after the last dot counts, in either case: "plan.v2.PDF" is a PDF, while "plan"
// has no suffix and is refused.
ExportRequest::Format formatOf(const QString& output) {
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return ExportRequest::Format::jpeg;
    }
    if (suffix == QLatin1String("png")) {
        return ExportRequest::Format::png;
    }
    if (suffix == QLatin1String("pdf")) {
        return ExportRequest::Format::pdf;
    }
    mistake(QStringLiteral("Не понять, в каком виде сохранить ") + quote(output) +
            QStringLiteral(": имя файла должно кончаться на .jpg, .jpeg, .png или .pdf."));
}

// Case does not matter here, so "a3" is A3; unitOf is stricter and refuses "M" or "FT".
SheetPaper paperOf(const QString& value) {
    if (value.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        return SheetPaper::A4;
    }
    if (value.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0) {
        return SheetPaper::A3;
    }
    mistake(QStringLiteral("Бумага ") + quote(value) + QStringLiteral(" не подходит: A4 или A3."));
}

LengthUnit unitOf(const QString& value) {
    if (value == QLatin1String("m")) {
        return LengthUnit::metres;
    }
    if (value == QLatin1String("ft")) {
        return LengthUnit::feet;
    }
    mistake(QStringLiteral("Единица длины ") + quote(value) +
            QStringLiteral(" не подходит: m (метры) или ft (футы)."));
}

// Joins the names of all the rows, whether made or not, whereas usage lists just the made ones.
QString pageNames() {
    QStringList names;
    for (const SheetPageKindRow& row : kSheetPageKinds) {
        names.append(QString::fromLatin1(row.name));
    }
    return names.join(QStringLiteral(", "));
}

// The result replaces the default pages in the request and is not added to them. Spaces around a
// name are dropped, so "sheet, setup" in one quoted argument works. A single bad name refuses the
// whole list.
SheetPages pagesOf(const QString& value) {
    SheetPages pages;
    for (const QString& item : value.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        const SheetPageKindRow* row = SheetPages::rowNamed(name);
        if (row == nullptr) {
            mistake(QStringLiteral("Неизвестная страница ") + quote(name) +
                    QStringLiteral(" в --pages: бывают ") + pageNames() + QStringLiteral("."));
        }
        // A known page that cannot be made yet gets its own message, so the user does not take it
        // for a misspelling.
        if (!row->made) {
            mistake(QStringLiteral("Страницу ") + quote(name) + QStringLiteral(" (") +
                    QString::fromUtf8(row->title) +
                    QStringLiteral(") программа пока не умеет делать."));
        }
        pages.add(row->kind);
    }
    return pages;
}

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// "300,541.5" gives x = 300 and y = 541.5. The comma separates the coordinates and cannot be a
// decimal sign: "300,541,5" has three parts and is refused like text that is no number.
QPointF pointOf(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','));
    const std::optional<double> x = parts.size() == 2 ? numberOf(parts.at(0)) : std::nullopt;
    const std::optional<double> y = parts.size() == 2 ? numberOf(parts.at(1)) : std::nullopt;
    if (!x || !y) {
        mistake(QStringLiteral("После --from нужна точка поля X,Y, например 300,541.5, а не ") +
                quote(value) + QStringLiteral("."));
    }
    // The edges themselves are allowed. QRectF::right() and bottom() are the true edges, left plus
    // width and top plus height, without the one-less of QRect.
    const QRectF area = FieldGeometry().sightArea().rect();
    if (*x < area.left() || *x > area.right() || *y < area.top() || *y > area.bottom()) {
        mistake(QStringLiteral("Точка ") + quote(value) +
                QStringLiteral(" лежит вне игровой зоны: x от ") + QString::number(area.left()) +
                QStringLiteral(" до ") + QString::number(area.right()) + QStringLiteral(", y от ") +
                QString::number(area.top()) + QStringLiteral(" до ") +
                QString::number(area.bottom()) + QStringLiteral("."));
    }
    return {*x, *y};
}

// Always metres, whatever --unit says. Zero and negative heights are refused, and there is no
// upper limit.
double eyeOf(const QString& value) {
    const std::optional<double> metres = numberOf(value);
    if (!metres || *metres <= 0) {
        mistake(QStringLiteral("После --eye нужна высота глаз в метрах, больше нуля, например "
                               "1.7, а не ") +
                quote(value) + QStringLiteral("."));
    }
    return *metres;
}

void noneLeft(const QStringList& rest) {
    if (!rest.isEmpty()) {
        mistake(QStringLiteral("Лишний параметр ") + quote(rest.first()) + QStringLiteral("."));
    }
}

// The format is settled first because the checks on --paper, --pages and --eye depend on it. An
// option that was not given leaves the default from ExportRequest in place.
ExportRequest exportRequest(const Arguments& arguments) {
    checkForm(arguments, Form::exportForm);
    ExportRequest request;
    request.output = arguments.options.value(Option::exportTo);
    request.format = formatOf(request.output);
    if (arguments.rest.isEmpty()) {
        mistake(QStringLiteral("Не назван файл схемы: quorvane --export ФАЙЛ СХЕМА.qvfield."));
    }
    request.layout = arguments.rest.first();
    // The first loose argument is the layout, so a second one is the first that is too many.
    noneLeft(arguments.rest.mid(1));
    // --unit is not in this list and is accepted for JPEG and PNG as well.
    if (request.format != ExportRequest::Format::pdf) {
        for (const Option pdfOnly : {Option::paper, Option::pages}) {
            if (arguments.options.contains(pdfOnly)) {
                mistake(QStringLiteral("Параметр ") + nameOf(pdfOnly) +
                        QStringLiteral(" относится только к PDF."));
            }
        }
    }
    if (arguments.options.contains(Option::paper)) {
        request.paper = paperOf(arguments.options.value(Option::paper));
    }
    if (arguments.options.contains(Option::unit)) {
        request.unit = unitOf(arguments.options.value(Option::unit));
    }
    if (arguments.options.contains(Option::pages)) {
        request.pages = pagesOf(arguments.options.value(Option::pages));
    }
    // Has to come after --pages is read, since it looks at the final set of pages, given or
    // default. The format is tested too, because an image request still carries the default pages.
    if (arguments.options.contains(Option::eye)) {
        if (!request.pages.has(SheetPageKind::sight) ||
            request.format != ExportRequest::Format::pdf) {
            mistake(QStringLiteral("Параметр --eye для --export относится только к страницам "
                                   "обзора: --pages ...,sight."));
        }
        request.eyeMetres = eyeOf(arguments.options.value(Option::eye));
    }
    return request;
}

// The layout is the value of --sight itself, so no loose argument may remain: in "--sight
// a.qvfield b.qvfield" the second file is refused.
SightRequest sightRequest(const Arguments& arguments) {
    checkForm(arguments, Form::sightForm);
    noneLeft(arguments.rest);
    for (const Option needed : {Option::from, Option::eye}) {
        if (!arguments.options.contains(needed)) {
            mistake(QStringLiteral("Для --sight нужен и ") + nameOf(needed) +
                    QStringLiteral(": quorvane --sight СХЕМА.qvfield --from X,Y --eye H."));
        }
    }
    // Braces evaluate their items from left to right, so a bad point is reported before a bad eye
    // height.
    return {arguments.options.value(Option::sight), pointOf(arguments.options.value(Option::from)),
            eyeOf(arguments.options.value(Option::eye))};
}

} // namespace

// Looks at the first argument alone: "a.qvfield --export x.pdf" does not ask for the command line.
bool CommandLineRequests::asksForCommandLine(const QStringList& arguments) {
    return arguments.size() > 1 &&
           (arguments.at(1).startsWith(QLatin1String("--")) || isHelp(arguments.at(1)));
}

// Help wins wherever it stands, even where a value is expected or beside mistakes: "--export -h"
// is a help request.
CommandLineRequest CommandLineRequests::parse(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (isHelp(arguments.at(i))) {
            return HelpRequest{};
        }
    }
    try {
        // The leading :: is needed because the variable being declared already hides the function
        // of the same name.
        const Arguments split = ::split(arguments);
        const bool exporting = split.options.contains(Option::exportTo);
        const bool seeing = split.options.contains(Option::sight);
        if (exporting && seeing) {
            mistake(QStringLiteral("--export и --sight нельзя просить вместе."));
        }
        if (exporting) {
            return exportRequest(split);
        }
        if (seeing) {
            return sightRequest(split);
        }
        // Reached when there are only loose arguments, none at all, or options such as "--paper
        // A3" without a form.
        mistake(QStringLiteral("Не сказано, что делать: нужен --export или --sight."));
    } catch (const Mistake& wrong) {
        return CommandLineMistake{wrong.message};
    }
}

// The page lines come from kSheetPageKinds, so a page newly marked as made appears by itself. The
// rest is written by hand: a change to kOptions or to the defaults in ExportRequest has to be
// repeated here.
QString CommandLineRequests::usage() {
    QString pages;
    for (const SheetPageKindRow& row : kSheetPageKinds) {
        if (row.made) {
            pages += QStringLiteral("                 %1 — %2\n")
                         .arg(QString::fromLatin1(row.name), QString::fromUtf8(row.title));
        }
    }
    return QStringLiteral(
               "Использование:\n"
               "  quorvane [СХЕМА.qvfield]\n"
               "      открыть редактор (и в нём схему)\n"
               "  quorvane --export ФАЙЛ СХЕМА.qvfield [--paper A4|A3] [--unit m|ft] "
               "[--pages СТРАНИЦЫ]\n"
               "      сохранить схему без окна так, как её сохраняет редактор: лист JPEG или\n"
               "      PNG, или документ PDF, по расширению ФАЙЛА (.jpg, .jpeg, .png, .pdf)\n"
               "      --paper  бумага PDF: A4 (так по умолчанию) или A3\n"
               "      --unit   длины на линейках и в расстановке: m (метры, так по умолчанию)\n"
               "               или ft (футы)\n"
               "      --pages  страницы PDF через запятую, по умолчанию sheet,setup:\n") +
           pages +
           QStringLiteral(
               "      --eye    высота глаз на страницах обзора, м: 1.0 (с колена, так по\n"
               "               умолчанию), 1.7 стоя, 0.4 лёжа; бег — с запомненной в\n"
               "               настройках скоростью (6 м/с, если её нет)\n"
               "  quorvane --sight СХЕМА.qvfield --from X,Y --eye H\n"
               "      напечатать одним объектом JSON, что видно из точки X,Y (координаты поля,\n"
               "      как у фигур в файле схемы) с высоты глаз H м: 1.7 стоя, 1.0 с колена,\n"
               "      0.4 лёжа (docs/sight-json.md)\n"
               "  quorvane --help\n"
               "      эта справка\n"
               "Значение можно писать и через «=»: --paper=A3. Файл, имя которого начинается\n"
               "с «-», называйте с папкой: ./-схема.qvfield.\n"
               "При ошибке программа пишет причину в поток ошибок и выходит с кодом 1.\n");
}
