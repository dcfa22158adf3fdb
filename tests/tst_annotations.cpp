// Lanes, zones and notes drawn over a layout, on a document with no window:
// every kind added, moved, reshaped and restyled, each edit undone and
// redone to the very same records, saved and opened again; with symmetry
// on, the twin across the centre line kept the mirror image in the same
// step, and what is its own twin kept on the line. The expected places are
// worked out here from the centre line's rule (x -> 1335 - x on the
// built-in plan), not asked of the code under test.
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "layout/AnnotationRules.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace {

// The built-in plan's centre line lies between x = 667 and x = 668.
constexpr int kAcross = 1335;

QPoint mirrorOf(QPoint point) {
    return {kAcross - point.x(), point.y()};
}

Annotation drawing(AnnotationKind kind, std::vector<QPoint> points,
                   AnnotationColour colour = AnnotationColour::red, bool arrow = false,
                   const QString& text = {}) {
    Annotation annotation;
    annotation.kind = kind;
    annotation.points = std::move(points);
    annotation.colour = colour;
    annotation.arrow = arrow;
    annotation.text = text;
    return annotation;
}

// Mirrored point by point; a rectangle's corners back in order.
Annotation mirrorOf(Annotation annotation) {
    for (QPoint& point : annotation.points) {
        point = mirrorOf(point);
    }
    if (annotation.kind == AnnotationKind::rectangle) {
        const QPoint a = annotation.points[0];
        const QPoint b = annotation.points[1];
        annotation.points = {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                             QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
    }
    return annotation;
}

Annotation movedBy(Annotation annotation, QPoint by) {
    for (QPoint& point : annotation.points) {
        point += by;
    }
    return annotation;
}

const Annotation kLane =
    drawing(AnnotationKind::lane, {{200, 300}, {400, 350}}, AnnotationColour::red, true);
const Annotation kRectangle =
    drawing(AnnotationKind::rectangle, {{150, 600}, {300, 700}}, AnnotationColour::yellow);
const Annotation kPolygon =
    drawing(AnnotationKind::polygon, {{100, 100}, {300, 120}, {220, 330}}, AnnotationColour::blue);
const Annotation kNote = drawing(AnnotationKind::note, {{250, 900}}, AnnotationColour::white, false,
                                 QStringLiteral("Раш"));
// A lane off the break across the centre line: not its own mirror image,
// so it has a twin crossing it too.
const Annotation kAcrossTheLine =
    drawing(AnnotationKind::lane, {{500, 400}, {835, 420}}, AnnotationColour::black, true);

const LayoutFigure kBrick{QStringLiteral("Br"), QRect(200, 300, 68, 68), 0};

std::vector<Annotation> annotationsOf(const LayoutModel& model) {
    std::vector<Annotation> result;
    for (const AnnotationRecord& record : model.annotations()) {
        result.push_back(record.annotation);
    }
    return result;
}

// A document with the commands and the clipboard on it.
struct Layout {
    explicit Layout(bool symmetric, const LayoutSnapshot& figures = {},
                    const std::vector<Annotation>& annotations = {})
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), commands(document),
          clipboard(document, commands) {
        FieldDocument start;
        start.figures = figures;
        start.annotations = annotations;
        start.symmetric = symmetric;
        document.load(start);
    }

    LayoutModel& model() { return document.model(); }
    AnnotationCommands& drawn() { return commands.annotations(); }
    QUndoStack& history() { return document.undoStack(); }
    AnnotationId firstId() { return model().annotations().front().id; }

    LayoutDocument document;
    FigureCommands commands;
    FigureClipboard clipboard;
};

// The records after each step, from the start: undoing to each and redoing
// to each again must give exactly these.
void checkHistory(Layout& layout, const std::vector<std::vector<AnnotationRecord>>& states) {
    QUndoStack& history = layout.history();
    QCOMPARE(history.count(), int(states.size()) - 1);
    for (int i = int(states.size()) - 1; i >= 0; --i) {
        history.setIndex(i);
        QCOMPARE(layout.model().annotations(), states[std::size_t(i)]);
    }
    for (int i = 0; i < int(states.size()); ++i) {
        history.setIndex(i);
        QCOMPARE(layout.model().annotations(), states[std::size_t(i)]);
    }
}

} // namespace

Q_DECLARE_METATYPE(Annotation)

class AnnotationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachKindIsEditedUndoneAndKept_data();
    void eachKindIsEditedUndoneAndKept();
    void ownTwinsStayOnTheLine_data();
    void ownTwinsStayOnTheLine();
    void aMixedSelectionMovesAsOneStep();
    void annotationsStayOnThePlan();
    void clipboardStepsTakeAnnotations_data();
    void clipboardStepsTakeAnnotations();
    void mirroringAndClearingTakeAnnotations();
    void aFullLayoutAddsNoAnnotation();
    void theModelRefusesWhatIsNoAnnotation_data();
    void theModelRefusesWhatIsNoAnnotation();
    void noticesAndSelectionFollowTheAnnotations();
    void theSheetsSwitchIsAStepOfTheLayout();
};

void AnnotationsTest::initTestCase() {
    ErrorDisplay::setSink([](const QString& message) { QFAIL(qPrintable(message)); });
}

void AnnotationsTest::eachKindIsEditedUndoneAndKept_data() {
    QTest::addColumn<Annotation>("drawn");
    QTest::addColumn<QPoint>("newPoint");
    QTest::addColumn<bool>("symmetric");
    const struct {
        const char* name;
        Annotation drawn;
        QPoint newPoint;
    } kinds[] = {
        {"lane", kLane, QPoint(420, 380)},
        {"rectangle", kRectangle, QPoint(340, 760)},
        {"polygon", kPolygon, QPoint(260, 350)},
        {"note", kNote, QPoint(240, 880)},
        {"lane across the line", kAcrossTheLine, QPoint(900, 430)},
    };
    for (const auto& kind : kinds) {
        for (const bool symmetric : {false, true}) {
            QTest::newRow(qPrintable(QString::fromLatin1(kind.name) +
                                     (symmetric ? QStringLiteral(", symmetric") : QString())))
                << kind.drawn << kind.newPoint << symmetric;
        }
    }
}

void AnnotationsTest::eachKindIsEditedUndoneAndKept() {
    QFETCH(Annotation, drawn);
    QFETCH(QPoint, newPoint);
    QFETCH(bool, symmetric);
    Layout layout(symmetric, {kBrick});
    std::vector<std::vector<AnnotationRecord>> states{layout.model().annotations()};
    // What the step should make of the drawing; with symmetry its mirror
    // image joins it as the twin.
    const auto expect = [&](const Annotation& made) {
        std::vector<Annotation> wanted{made};
        if (symmetric) {
            wanted.push_back(mirrorOf(made));
        }
        QCOMPARE(annotationsOf(layout.model()), wanted);
        states.push_back(layout.model().annotations());
    };

    const AnnotationId id = layout.drawn().add(drawn);
    QVERIFY(id != 0);
    expect(drawn);
    QCOMPARE(layout.document.selection().annotationCount(), symmetric ? 2 : 1);
    QVERIFY(layout.document.selection().ids().isEmpty());

    // Nudged twice: one step.
    layout.document.selection().setAnnotations({id});
    layout.commands.nudgeSelection(QPoint(5, -3));
    layout.commands.nudgeSelection(QPoint(5, 0));
    Annotation made = movedBy(drawn, QPoint(10, -3));
    expect(made);

    const int last = int(drawn.points.size()) - 1;
    layout.drawn().setPoint(id, last, newPoint);
    made.points[std::size_t(last)] = newPoint;
    expect(made);

    const AnnotationColour other =
        drawn.colour == AnnotationColour::blue ? AnnotationColour::yellow : AnnotationColour::blue;
    layout.drawn().setColour({id}, other);
    made.colour = other;
    expect(made);

    layout.drawn().setWidth({id}, AnnotationWidth::thick);
    made.width = AnnotationWidth::thick;
    expect(made);

    if (drawn.kind == AnnotationKind::note) {
        layout.drawn().setText(id, QStringLiteral("  Дом\n"));
        made.text = QStringLiteral("Дом");
    } else {
        // Only a lane takes an arrow: for the others nothing happens.
        layout.drawn().setArrow({id}, !made.arrow);
        if (drawn.kind != AnnotationKind::lane) {
            QCOMPARE(layout.history().count(), 5);
            return checkHistory(layout, states);
        }
        made.arrow = !made.arrow;
    }
    expect(made);
    checkHistory(layout, states);

    // Saved and opened again: the same drawings, in the same order.
    const FieldDocument saved = layout.document.document();
    const FieldDocument opened = FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(saved));
    QCOMPARE(opened, saved);
    Layout reopened(false);
    reopened.document.load(opened);
    QCOMPARE(annotationsOf(reopened.model()), annotationsOf(layout.model()));
    QCOMPARE(reopened.model().records(), layout.model().records());

    // Deleting one of a pair takes both.
    layout.drawn().remove({id});
    QCOMPARE(layout.model().annotationCount(), 0);
    layout.history().undo();
    QCOMPARE(annotationsOf(layout.model()), annotationsOf(reopened.model()));
}

void AnnotationsTest::ownTwinsStayOnTheLine_data() {
    QTest::addColumn<Annotation>("drawn");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Annotation>("reshaped");

    // A note on either column beside the line is its own twin: it moves
    // only along the line.
    const Annotation leftOfLine = drawing(AnnotationKind::note, {{667, 500}},
                                          AnnotationColour::white, false, QStringLiteral("Центр"));
    QTest::newRow("note just left of the line")
        << leftOfLine << 0 << QPoint(700, 520) << movedBy(leftOfLine, QPoint(0, 20));
    const Annotation rightOfLine = movedBy(leftOfLine, QPoint(1, 0));
    QTest::newRow("note just right of the line")
        << rightOfLine << 0 << QPoint(600, 480) << movedBy(rightOfLine, QPoint(0, -20));

    // A zone centred on the line: a corner drawn out, the other side
    // follows.
    const Annotation zone = drawing(AnnotationKind::rectangle, {{600, 300}, {735, 400}});
    QTest::newRow("rectangle on the line")
        << zone << 0 << QPoint(580, 290)
        << drawing(AnnotationKind::rectangle, {{580, 290}, {755, 400}});
    // A zone centred on a column beside the line is its own twin too.
    const Annotation wide = drawing(AnnotationKind::rectangle, {{600, 300}, {734, 400}});
    QTest::newRow("rectangle a pixel off the line")
        << wide << 1 << QPoint(740, 420)
        << drawing(AnnotationKind::rectangle, {{594, 300}, {740, 420}});

    // A symmetric polygon: a corner moved, its mirror partner follows.
    const Annotation quad =
        drawing(AnnotationKind::polygon, {{600, 100}, {735, 100}, {700, 300}, {635, 300}});
    QTest::newRow("polygon on the line")
        << quad << 0 << QPoint(580, 90)
        << drawing(AnnotationKind::polygon, {{580, 90}, {755, 90}, {700, 300}, {635, 300}});
    // A corner on the line itself moves only along it.
    QTest::newRow("polygon corner on the line")
        << drawing(AnnotationKind::polygon, {{600, 200}, {667, 100}, {734, 200}, {667, 300}}) << 1
        << QPoint(640, 60)
        << drawing(AnnotationKind::polygon, {{600, 200}, {667, 60}, {734, 200}, {667, 300}});
    // A lane without an arrow straight across the line.
    const Annotation lane = drawing(AnnotationKind::lane, {{500, 400}, {835, 400}});
    QTest::newRow("lane across the line")
        << lane << 1 << QPoint(900, 380) << drawing(AnnotationKind::lane, {{435, 380}, {900, 380}});
}

void AnnotationsTest::ownTwinsStayOnTheLine() {
    QFETCH(Annotation, drawn);
    QFETCH(int, index);
    QFETCH(QPoint, point);
    QFETCH(Annotation, reshaped);
    Layout layout(true);
    const AnnotationId id = layout.drawn().add(drawn);
    QCOMPARE(annotationsOf(layout.model()), std::vector<Annotation>{drawn});

    layout.commands.nudgeSelection(QPoint(10, 4));
    QCOMPARE(annotationsOf(layout.model()), std::vector<Annotation>{movedBy(drawn, QPoint(0, 4))});
    layout.history().undo();

    layout.drawn().setPoint(id, index, point);
    QCOMPARE(annotationsOf(layout.model()), std::vector<Annotation>{reshaped});
    // Still its own twin: a later edit adds no copy.
    layout.drawn().setColour({id}, AnnotationColour::black);
    QCOMPARE(layout.model().annotationCount(), 1);
    QCOMPARE(layout.history().count(), 3);
}

void AnnotationsTest::aMixedSelectionMovesAsOneStep() {
    // The brick at the playing area's left edge: the group stops whole.
    const LayoutFigure atTheEdge{QStringLiteral("Br"), QRect(53, 300, 68, 68), 0};
    Layout layout(false, {atTheEdge}, {kLane, kNote});
    const std::vector<Annotation> start = annotationsOf(layout.model());
    LayoutSelection& selection = layout.document.selection();
    selection.set({layout.model().ids().front()});
    selection.addAnnotations({layout.firstId()});
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.annotationCount(), 1);

    layout.commands.nudgeSelection(QPoint(-4, 0));
    QCOMPARE(layout.model().snapshot(), LayoutSnapshot{atTheEdge});
    QCOMPARE(annotationsOf(layout.model()), start);
    QCOMPARE(layout.history().count(), 0);

    layout.commands.nudgeSelection(QPoint(10, 0));
    layout.commands.nudgeSelection(QPoint(0, 10));
    QCOMPARE(layout.model().snapshot().front().box.topLeft(), QPoint(63, 310));
    QCOMPARE(annotationsOf(layout.model()),
             (std::vector<Annotation>{movedBy(kLane, QPoint(10, 10)), kNote}));
    QCOMPARE(layout.history().count(), 1);
    QCOMPARE(layout.history().text(0), QStringLiteral("Перемещение фигуры"));
    layout.history().undo();
    QCOMPARE(layout.model().snapshot(), LayoutSnapshot{atTheEdge});
    QCOMPARE(annotationsOf(layout.model()), start);

    // Deleted together, brought back together, both selected again.
    layout.commands.deleteSelection();
    QVERIFY(layout.model().isEmpty());
    QCOMPARE(annotationsOf(layout.model()), std::vector<Annotation>{kNote});
    layout.history().undo();
    QCOMPARE(layout.model().count(), 1);
    QCOMPARE(annotationsOf(layout.model()), start);
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{layout.firstId()});
}

void AnnotationsTest::annotationsStayOnThePlan() {
    Layout layout(false);
    // Drawn past the plan's edges: brought onto it, the rectangle's corners
    // put in order.
    layout.drawn().add(
        drawing(AnnotationKind::rectangle, {{1400, 1100}, {1200, 900}}, AnnotationColour::red));
    QCOMPARE(annotationsOf(layout.model()).back().points,
             (std::vector<QPoint>{{1200, 900}, {1300, 1051}}));
    // Not held to the playing area: the margin is the plan's too.
    const Annotation margin = drawing(AnnotationKind::note, {{20, 20}}, AnnotationColour::white,
                                      false, QStringLiteral("Зона команды"));
    const AnnotationId note = layout.drawn().add(margin);
    QCOMPARE(annotationsOf(layout.model()).back(), margin);
    // Moved as a group, it stops whole at the plan's edge.
    const AnnotationId zone = layout.firstId();
    layout.drawn().move({zone, note}, QPoint(50, -30));
    QCOMPARE(annotationsOf(layout.model()).front().points,
             (std::vector<QPoint>{{1200, 880}, {1300, 1031}}));
    QCOMPARE(annotationsOf(layout.model()).back(), movedBy(margin, QPoint(0, -20)));
    // A point moved off the plan stays on its edge.
    layout.drawn().setPoint(note, 0, QPoint(-50, 2000));
    QCOMPARE(annotationsOf(layout.model()).back().points, (std::vector<QPoint>{{0, 1051}}));

    // With symmetry on, a new one keeps where its mirror image is on the
    // plan too: x from 1335 - 1300 = 35.
    Layout symmetric(true);
    symmetric.drawn().add(margin);
    QCOMPARE(annotationsOf(symmetric.model()),
             (std::vector<Annotation>{movedBy(margin, QPoint(15, 0)),
                                      movedBy(margin, QPoint(1280, 0))}));
    // Nothing that is no drawing is added.
    QCOMPARE(symmetric.drawn().add(drawing(AnnotationKind::rectangle, {{100, 100}, {100, 300}})),
             AnnotationId(0));
    QCOMPARE(symmetric.drawn().add(drawing(AnnotationKind::note, {{100, 100}},
                                           AnnotationColour::red, false, QStringLiteral(" \n "))),
             AnnotationId(0));
    QCOMPARE(symmetric.history().count(), 1);
}

void AnnotationsTest::clipboardStepsTakeAnnotations_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::newRow("symmetry off") << false;
    QTest::newRow("symmetry on") << true;
}

void AnnotationsTest::clipboardStepsTakeAnnotations() {
    QFETCH(bool, symmetric);
    // A brick and a lane, with their twins when symmetric.
    LayoutSnapshot figures{kBrick};
    std::vector<Annotation> annotations{kLane};
    if (symmetric) {
        figures.push_back({QStringLiteral("Br"), QRect(1067, 300, 68, 68), 0});
        annotations.push_back(mirrorOf(kLane));
    }
    Layout layout(symmetric, figures, annotations);
    LayoutSelection& selection = layout.document.selection();
    selection.set({layout.model().ids().front()});
    selection.addAnnotations({layout.firstId()});

    layout.clipboard.copySelection();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr && data->hasFormat(FigureFragmentFormat::mimeType));
    // Cutting puts its own copy there.
    const QByteArray bytes = data->data(FigureFragmentFormat::mimeType);
    const FigureFragmentFormat::Fragment copied = FigureFragmentFormat::fromJson(bytes);
    QCOMPARE(copied.figures, LayoutSnapshot{kBrick});
    QCOMPARE(copied.annotations, std::vector<Annotation>{kLane});

    // Cut takes the twins too, in one step.
    layout.clipboard.cutSelection();
    QVERIFY(layout.model().isEmpty());
    QCOMPARE(layout.model().annotationCount(), 0);
    QCOMPARE(layout.history().count(), 1);

    // Pasted back a metre (27 field pixels) beside, as one step; with
    // symmetry the twins come with them, mirrored.
    QMimeData again;
    again.setData(FigureFragmentFormat::mimeType, bytes);
    layout.clipboard.paste(again);
    const QPoint beside(27, 27);
    std::vector<Annotation> pasted{movedBy(kLane, beside)};
    if (symmetric) {
        pasted.push_back(mirrorOf(pasted.front()));
    }
    QCOMPARE(annotationsOf(layout.model()), pasted);
    QCOMPARE(layout.model().snapshot().front().box.topLeft(), kBrick.box.topLeft() + beside);
    QCOMPARE(layout.model().count(), symmetric ? 2 : 1);
    QCOMPARE(layout.history().count(), 2);
    QCOMPARE(selection.annotationCount(), int(pasted.size()));

    // Duplicated: copies beside again, the twins' copies the mirrored way.
    selection.setAnnotations({layout.firstId()});
    layout.commands.duplicateSelection();
    std::vector<Annotation> duplicated = pasted;
    duplicated.push_back(movedBy(pasted.front(), beside));
    if (symmetric) {
        duplicated.push_back(mirrorOf(duplicated.back()));
    }
    QCOMPARE(annotationsOf(layout.model()), duplicated);
    QCOMPARE(layout.history().count(), 3);
    layout.history().undo();
    QCOMPARE(annotationsOf(layout.model()), pasted);
}

void AnnotationsTest::mirroringAndClearingTakeAnnotations() {
    Layout layout(false, {kBrick}, {kLane, kAcrossTheLine, mirrorOf(kNote)});
    layout.commands.mirrorLeftHalf();
    // Only what lies wholly in the left half is mirrored, as bunkers are.
    QCOMPARE(annotationsOf(layout.model()),
             (std::vector<Annotation>{kLane, kAcrossTheLine, mirrorOf(kNote), mirrorOf(kLane)}));
    QCOMPARE(layout.model().count(), 2);
    QCOMPARE(layout.history().count(), 1);

    layout.commands.clear();
    QVERIFY(layout.model().isEmpty());
    QCOMPARE(layout.model().annotationCount(), 0);
    layout.history().undo();
    QCOMPARE(layout.model().annotationCount(), 4);
    QCOMPARE(layout.model().count(), 2);
}

void AnnotationsTest::aFullLayoutAddsNoAnnotation() {
    Layout layout(false, {}, std::vector<Annotation>(AnnotationRules::maxAnnotations - 1, kNote));
    QString said;
    QObject::connect(&layout.commands, &FigureCommands::refused,
                     [&said](const QString& text) { said = text; });
    // With symmetry a lane and its twin would be two.
    layout.document.setSymmetric(true);
    QCOMPARE(layout.drawn().add(kLane), AnnotationId(0));
    QCOMPARE(layout.model().annotationCount(), AnnotationRules::maxAnnotations - 1);
    QCOMPARE(said, QStringLiteral("Пометки не добавлены: на схеме помещается не больше 1024, а "
                                  "их стало бы 1025."));
    layout.document.setSymmetric(false);
    QVERIFY(layout.drawn().add(kLane) != 0);
    QCOMPARE(layout.model().annotationCount(), AnnotationRules::maxAnnotations);
    const int steps = layout.history().count();
    said.clear();
    layout.commands.pasteFigures({kBrick}, std::nullopt, 1);
    QCOMPARE(layout.model().count(), 1);
    layout.commands.paste({}, {kNote}, std::nullopt, 1);
    QCOMPARE(layout.model().annotationCount(), AnnotationRules::maxAnnotations);
    QVERIFY(said.contains(QStringLiteral("1025")));
    QCOMPARE(layout.history().count(), steps + 1);
}

void AnnotationsTest::theModelRefusesWhatIsNoAnnotation_data() {
    QTest::addColumn<Annotation>("annotation");
    QTest::newRow("a lane of one point") << drawing(AnnotationKind::lane, {{10, 10}});
    QTest::newRow("a polygon of two corners")
        << drawing(AnnotationKind::polygon, {{10, 10}, {20, 20}});
    QTest::newRow("a polygon of thirteen corners")
        << drawing(AnnotationKind::polygon, std::vector<QPoint>(13, QPoint(10, 10)));
    QTest::newRow("a point off the plan") << drawing(AnnotationKind::lane, {{10, 10}, {1301, 10}});
    QTest::newRow("a rectangle's corners the wrong way")
        << drawing(AnnotationKind::rectangle, {{200, 200}, {100, 300}});
    QTest::newRow("an arrow on a zone") << drawing(
        AnnotationKind::rectangle, {{100, 100}, {200, 200}}, AnnotationColour::red, true);
    QTest::newRow("a text on a lane") << drawing(AnnotationKind::lane, {{10, 10}, {20, 20}},
                                                 AnnotationColour::red, false, QStringLiteral("x"));
    QTest::newRow("a note without a text") << drawing(AnnotationKind::note, {{10, 10}});
    QTest::newRow("a note of two lines") << drawing(
        AnnotationKind::note, {{10, 10}}, AnnotationColour::red, false, QStringLiteral("раз\nдва"));
    QTest::newRow("a note too long")
        << drawing(AnnotationKind::note, {{10, 10}}, AnnotationColour::red, false,
                   QString(AnnotationRules::maxNoteLength + 1, QLatin1Char('x')));
}

void AnnotationsTest::theModelRefusesWhatIsNoAnnotation() {
    QFETCH(Annotation, annotation);
    Layout layout(false, {kBrick}, {kLane});
    const std::vector<AnnotationRecord> before = layout.model().annotations();
    QSignalSpy changed(&layout.model(), &LayoutModel::annotationsChanged);
    FigureEdit joins;
    joins.addedAnnotations.push_back({layout.model().newAnnotationId(), 1, annotation});
    QVERIFY_THROWS_EXCEPTION(AppError, layout.model().apply(joins));
    FigureEdit becomes;
    becomes.changedAnnotations.push_back({layout.firstId(), kLane, annotation});
    QVERIFY_THROWS_EXCEPTION(AppError, layout.model().apply(becomes));
    QCOMPARE(layout.model().annotations(), before);
    QCOMPARE(changed.count(), 0);
    FieldDocument document;
    document.annotations = {annotation};
    QVERIFY_THROWS_EXCEPTION(AppError, layout.model().reset(document));
    QCOMPARE(layout.model().annotations(), before);
}

void AnnotationsTest::noticesAndSelectionFollowTheAnnotations() {
    Layout layout(false, {kBrick}, {kLane, kNote, kPolygon});
    LayoutModel& model = layout.model();
    const QList<AnnotationId> ids = model.annotationIds();
    LayoutSelection& selection = layout.document.selection();
    selection.setAnnotations({ids[0], ids[1]});

    QStringList heard;
    const auto listen = [&](auto signal, const char* what) {
        QObject::connect(&model, signal, [&heard, what](const QList<AnnotationId>& told) {
            QStringList names;
            for (const AnnotationId id : told) {
                names.append(QString::number(id));
            }
            heard.append(QString::fromLatin1(what) + QLatin1Char(' ') +
                         names.join(QLatin1Char(',')));
        });
    };
    listen(&LayoutModel::annotationsAboutToBeRemoved, "leaving");
    listen(&LayoutModel::annotationsRemoved, "gone");
    listen(&LayoutModel::annotationsChanged, "changed");
    listen(&LayoutModel::annotationsAdded, "added");
    QSignalSpy figuresTold(&model, &LayoutModel::figuresChanged);

    FigureEdit edit;
    edit.removedAnnotations.push_back({ids[0], 0, kLane});
    edit.changedAnnotations.push_back({ids[2], kPolygon, movedBy(kPolygon, QPoint(1, 1))});
    const AnnotationId joining = model.newAnnotationId();
    edit.addedAnnotations.push_back({joining, 0, kRectangle});
    model.apply(edit);
    const QString n = QString::number(ids[0]);
    QCOMPARE(heard, (QStringList{QStringLiteral("leaving ") + n, QStringLiteral("gone ") + n,
                                 QStringLiteral("changed ") + QString::number(ids[2]),
                                 QStringLiteral("added ") + QString::number(joining)}));
    QCOMPARE(figuresTold.count(), 0);
    QCOMPARE(model.annotationIds(), (QList<AnnotationId>{joining, ids[1], ids[2]}));
    // The one that left, left the selection.
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{ids[1]});
    // Undone by its reverse, to the same list and identities.
    model.apply(edit.reversed());
    QCOMPARE(model.annotationIds(), ids);

    // Figures added to the selection keep its annotations; figures set
    // alone let them go.
    selection.add({model.ids().front()});
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{ids[1]});
    selection.selectAll(true);
    QCOMPARE(selection.annotationIds(), ids);
    selection.select(model.ids().front());
    QVERIFY(selection.annotationIds().isEmpty());
    QVERIFY(!selection.isEmpty());
    selection.clear();
    QVERIFY(selection.isEmpty());
}

void AnnotationsTest::theSheetsSwitchIsAStepOfTheLayout() {
    Layout layout(false, {}, {kLane});
    QVERIFY(layout.model().sheet().annotationsOnSheet);
    layout.document.setAnnotationsOnSheet(false);
    layout.document.setAnnotationsOnSheet(false);
    QCOMPARE(layout.history().count(), 1);
    QCOMPARE(layout.history().text(0), QStringLiteral("Пометки на схеме"));
    const FieldDocument saved = layout.document.document();
    QVERIFY(!saved.annotationsOnSheet);
    QCOMPARE(FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(saved)), saved);
    // The drawings stay in the layout whatever the sheet shows.
    QCOMPARE(saved.annotations, std::vector<Annotation>{kLane});
    layout.history().undo();
    QVERIFY(layout.model().sheet().annotationsOnSheet);
}

QTEST_MAIN(AnnotationsTest)
#include "tst_annotations.moc"
