// The program's layers, held by its #include lines: every source may include
// only its own layer and the layers below it, and each class's methods live
// in the folder that declares it.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Folders, most specific first, and the layer each belongs to.
const QList<QPair<QString, QString>> kFolders{
    {QStringLiteral("editing/export/"), QStringLiteral("export")},
    {QStringLiteral("field/pictures/"), QStringLiteral("pictures")},
    {QStringLiteral("layout/sight/"), QStringLiteral("sight")},
    {QStringLiteral("layout/"), QStringLiteral("layout")},
    {QStringLiteral("base/"), QStringLiteral("base")},
    {QStringLiteral("assets/"), QStringLiteral("assets")},
    {QStringLiteral("widgets/"), QStringLiteral("widgets")},
    {QStringLiteral("settings/"), QStringLiteral("settings")},
    {QStringLiteral("update/"), QStringLiteral("update")},
    {QStringLiteral("field/"), QStringLiteral("field")},
    {QStringLiteral("editing/"), QStringLiteral("editing")},
    {QStringLiteral("app/"), QStringLiteral("app")},
};

// What each layer may include besides itself:
//   app -> editing -> field -> layout -> layout/sight -> field/pictures -> base
//   widgets, settings, update -> base
// The export engine is the part of editing that needs no widgets and no
// field: it reads the layout; the built-in pictures' paths are ground like
// base. The sight engine works on plain data and reads no pictures of its
// own.
const QHash<QString, QSet<QString>> kAllowed{
    {QStringLiteral("base"), {}},
    {QStringLiteral("assets"), {QStringLiteral("base")}},
    {QStringLiteral("pictures"), {QStringLiteral("base")}},
    {QStringLiteral("sight"), {QStringLiteral("base"), QStringLiteral("pictures")}},
    {QStringLiteral("layout"),
     {QStringLiteral("base"), QStringLiteral("assets"), QStringLiteral("pictures"),
      QStringLiteral("sight")}},
    {QStringLiteral("widgets"), {QStringLiteral("base")}},
    {QStringLiteral("settings"), {QStringLiteral("base")}},
    {QStringLiteral("update"), {QStringLiteral("base")}},
    {QStringLiteral("field"),
     {QStringLiteral("base"), QStringLiteral("assets"), QStringLiteral("pictures"),
      QStringLiteral("sight"), QStringLiteral("widgets"), QStringLiteral("layout")}},
    {QStringLiteral("export"),
     {QStringLiteral("base"), QStringLiteral("assets"), QStringLiteral("pictures"),
      QStringLiteral("sight"), QStringLiteral("layout")}},
    {QStringLiteral("editing"),
     {QStringLiteral("base"), QStringLiteral("assets"), QStringLiteral("pictures"),
      QStringLiteral("sight"), QStringLiteral("widgets"), QStringLiteral("layout"),
      QStringLiteral("field"), QStringLiteral("export")}},
    {QStringLiteral("app"),
     {QStringLiteral("base"), QStringLiteral("assets"), QStringLiteral("pictures"),
      QStringLiteral("sight"), QStringLiteral("widgets"), QStringLiteral("settings"),
      QStringLiteral("update"), QStringLiteral("layout"), QStringLiteral("field"),
      QStringLiteral("export"), QStringLiteral("editing")}},
};

// The first prefix in kFolders that fits decides, which is why that list runs from the deepest
// folder up: "field/pictures/TPNGObject.h" meets "field/pictures/" before "field/" and so counts
// as pictures. A path under no listed folder, such as a bare file name, gives an empty string, and
// the callers take that to mean outside the layers.
QString layerOf(const QString& path) {
    for (const auto& [folder, layer] : kFolders) {
        if (path.startsWith(folder)) {
            return layer;
        }
    }
    return {};
}

// The environment variable wins when it is set, so the same binary can check another tree;
// otherwise the path built in through QV_SOURCE_DIR_FALLBACK is used.
QString sourceRoot() {
    return qEnvironmentVariable("QV_SOURCE_DIR", QStringLiteral(QV_SOURCE_DIR_FALLBACK));
}

struct SourceFile {
    QString path; // relative to the source root
    QStringList lines;
};

// Walks each listed folder with all its subfolders and keeps a file only in the pass of its own
// layer. The pass over "field/" also meets the files of "field/pictures/", but layerOf() puts them
// elsewhere, so they are taken in their own pass and no source is listed twice. A folder that does
// not exist just adds nothing; theSourcesAreFound() is there to notice that.
QList<SourceFile> programSources() {
    QList<SourceFile> sources;
    const QString root = sourceRoot();
    for (const auto& [folder, layer] : kFolders) {
        // Folders of a layer that are not layers of their own (editing's
        // parts) belong to it.
        QDirIterator it(root + QLatin1Char('/') + folder,
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString absolute = it.next();
            // Cuts off the root and the slash after it, since layerOf() compares from the start of
            // the path: with the root "/src", "/src/base/A.h" becomes "base/A.h".
            const QString relative = absolute.mid(root.size() + 1);
            if (layerOf(relative) != layer) {
                continue; // a deeper folder lists it itself
            }
            QFile file(absolute);
            if (file.open(QIODevice::ReadOnly)) {
                sources.append(
                    {relative, QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))});
            }
        }
    }
    return sources;
}

// Returns one line of text per forbidden include, in the order of the sources and their lines, and
// an empty list when the layering holds.
QStringList upwardIncludes(const QList<SourceFile>& sources) {
    // Only quoted includes count, so system and Qt headers in angle brackets are passed over.
    // Blanks may stand before and after the hash sign, but a line that begins with comment slashes
    // does not match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QStringList faults;
    for (const SourceFile& source : sources) {
        const QString layer = layerOf(source.path);
        for (int i = 0; i < source.lines.size(); ++i) {
            const QRegularExpressionMatch match = include.match(source.lines.at(i));
            if (!match.hasMatch()) {
                continue;
            }
            const QString target = match.captured(1);
            const QString targetLayer = layerOf(target);
            // Three kinds of target pass: one outside the listed folders, one in the source's own
            // layer, and one its layer is allowed. The own layer has to be tested here because the
            // sets in kAllowed leave it out.
            if (targetLayer.isEmpty() || targetLayer == layer ||
                kAllowed.value(layer).contains(targetLayer)) {
                continue;
            }
            // The line index starts at 0 and editors count from 1, hence i + 1. The last arg()
            // takes three strings together and fills %3, %4 and %5 in one go, so a percent sign in
            // one of them is not taken for a place to fill.
            faults.append(QStringLiteral("%1:%2: %3 includes %4 (%5)")
                              .arg(source.path)
                              .arg(i + 1)
                              .arg(layer, targetLayer, target));
        }
    }
    return faults;
}

// Works in two passes: the first notes the folder of each class declared in a header, the second
// looks up the class of each method definition. They can't be merged, because a .cpp file may come
// before the header that declares its class.
QStringList misplacedMethods(const QList<SourceFile>& sources) {
    // Matches a line that opens a class or struct, with room for one more word before the name.
    // The rest of the line must hold no semicolon, which keeps out forward declarations: "class
    // Figure {" is noted, "class Figure;" is not.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*(?:class|struct)\\s+(?:\\w+\\s+)?([A-Za-z_]\\w*)\\b[^;]*$"));
    // The match starts in the first column, so indented calls inside function bodies are left
    // alone. The class captured is the one right before the method's name: "int Figure::size()
    // const {" gives Figure.
    static const QRegularExpression definition(
        QStringLiteral("^[A-Za-z_][\\w:<>,\\s\\*&]*?\\b([A-Za-z_]\\w*)::~?[A-Za-z_]\\w*\\("));
    QHash<QString, QString> folderOfClass;
    for (const SourceFile& source : sources) {
        // Classes declared inside a .cpp file are not noted, so their methods have no owner to
        // compare with in the second pass.
        if (!source.path.endsWith(QLatin1String(".h"))) {
            continue;
        }
        // Drops the file name and keeps the whole folder: "field/pictures/TPNGObject.h" gives
        // "field/pictures". This check compares folders rather than layers, so it is stricter than
        // the include check: two folders within one layer still count as different.
        const QString folder = source.path.section(QLatin1Char('/'), 0, -2);
        for (const QString& line : source.lines) {
            const QRegularExpressionMatch match = declaration.match(line);
            if (match.hasMatch()) {
                folderOfClass.insert(match.captured(1), folder);
            }
        }
    }
    QStringList faults;
    for (const SourceFile& source : sources) {
        const QString folder = source.path.section(QLatin1Char('/'), 0, -2);
        for (int i = 0; i < source.lines.size(); ++i) {
            const QRegularExpressionMatch match = definition.match(source.lines.at(i));
            if (!match.hasMatch()) {
                continue;
            }
            const QString owner = folderOfClass.value(match.captured(1));
            // An empty owner means that no header read here declares the class, as for a class
            // local to one source file; there is no folder to hold it to.
            if (!owner.isEmpty() && owner != folder) {
                faults.append(QStringLiteral("%1:%2: defines a method of %3, declared in %4/")
                                  .arg(source.path)
                                  .arg(i + 1)
                                  .arg(match.captured(1), owner));
            }
        }
    }
    return faults;
}

} // namespace

// Runs both checks over the real tree, and then over a small made-up one with known faults, so
// that an empty result can be trusted to mean something.
class LayersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSourcesAreFound();
    void includesRunOnlyDownwards();
    void classesLiveInTheFolderThatDeclaresThem();
    void theChecksCatchFaults();
};

// Guards the two checks that follow: with a wrong root the list would be empty, and they would
// find no faults in nothing and pass.
void LayersTest::theSourcesAreFound() {
    const QList<SourceFile> sources = programSources();
    QSet<QString> layers;
    for (const SourceFile& source : sources) {
        layers.insert(layerOf(source.path));
    }
    // Every layer has sources: a moved folder must not slip out of the check.
    for (auto it = kAllowed.cbegin(); it != kAllowed.cend(); ++it) {
        QVERIFY2(layers.contains(it.key()), qPrintable(it.key()));
    }
}

void LayersTest::includesRunOnlyDownwards() {
    // The faults are joined into one message, so a single run shows the whole list instead of
    // stopping at the first.
    const QStringList faults = upwardIncludes(programSources());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayersTest::classesLiveInTheFolderThatDeclaresThem() {
    const QStringList faults = misplacedMethods(programSources());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The fixture is held in memory, with paths and lines as programSources() would give them, and
// mixes allowed lines with forbidden ones. Both checks must report exactly the forbidden ones.
void LayersTest::theChecksCatchFaults() {
    const QList<SourceFile> fixture{
        {QStringLiteral("field/Figure.h"), {QStringLiteral("class Figure {")}},
        {QStringLiteral("field/Figure.cpp"),
         {QStringLiteral("#include \"field/Figure.h\""),
          QStringLiteral("#include \"field/pictures/TPNGObject.h\""),
          QStringLiteral("#include \"editing/export/ExportComposer.h\""),
          QStringLiteral("int Figure::size() const {")}},
        {QStringLiteral("editing/export/Plan.cpp"),
         {QStringLiteral("#  include \"field/Figure.h\""),
          QStringLiteral("#include \"layout/Model.h\"")}},
        {QStringLiteral("layout/Model.cpp"),
         {QStringLiteral("#include \"field/pictures/TPNGObject.h\""),
          QStringLiteral("#include \"field/Figure.h\"")}},
        {QStringLiteral("editing/Registry.cpp"),
         {QStringLiteral("#include \"field/Figure.h\""),
          QStringLiteral("void Figure::turn(int steps) {")}},
        {QStringLiteral("layout/sight/Wall.cpp"),
         {QStringLiteral("#include \"field/pictures/TPNGObject.h\""),
          QStringLiteral("#include \"assets/Artwork.h\"")}},
    };
    // Order counts in this comparison. In field/Figure.cpp the first two includes pass, as field
    // and pictures are open to field, and the third reaches up to export. In layout/Model.cpp
    // pictures pass and field does not.
    QCOMPARE(upwardIncludes(fixture),
             QStringList({QStringLiteral("field/Figure.cpp:3: field includes export "
                                         "(editing/export/ExportComposer.h)"),
                          QStringLiteral("editing/export/Plan.cpp:1: export includes field "
                                         "(field/Figure.h)"),
                          QStringLiteral("layout/Model.cpp:2: layout includes field "
                                         "(field/Figure.h)"),
                          QStringLiteral("layout/sight/Wall.cpp:2: sight includes assets "
                                         "(assets/Artwork.h)")}));
    // Figure::size() is defined in field/, where the header declares the class, and passes;
    // Figure::turn() is defined in editing/ and is the one fault.
    QCOMPARE(misplacedMethods(fixture),
             QStringList({QStringLiteral(
                 "editing/Registry.cpp:2: defines a method of Figure, declared in field/")}));
}

// No application object is made: the checks only read files and match text, and need no event
// loop.
QTEST_APPLESS_MAIN(LayersTest)
#include "tst_layers.moc"
