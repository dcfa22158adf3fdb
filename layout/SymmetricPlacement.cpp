/*
 * Works out, without moving the figures itself, the edit that a set of wanted positions leads to
 * under symmetry. place() goes through the states in order, reads the layout as it was before the
 * edit, and sorts the outcome into changed, removed and added figures, counting the special cases
 * on the way. limitText() and noteText() turn those counts into messages.
 */
#include "layout/SymmetricPlacement.h"

#include "layout/LayoutDocument.h"

#include <QSet>

SymmetricPlacement::SymmetricPlacement(LayoutDocument& document) : document_(document) {}

SymmetricPlacement::Placed
SymmetricPlacement::place(const std::vector<std::pair<FigureId, LayoutFigure>>& states) const {
    LayoutModel& model = document_.model();
    const SymmetryTwins symmetry = document_.symmetry();
    const QHash<FigureId, FigureId> twins = document_.currentTwins();
    Placed placed;
    FigureEdit& edit = placed.edit;
    // Figures already settled in this call, by their own state or through their twin. A later
    // state for one of them is skipped, so the first has precedence.
    QSet<FigureId> taken;
    LayoutSnapshot gained;
    // Free places left, kept up to date in the loop: a gained twin uses one and a joined pair
    // frees one. On a full field, a pair that joins early in the list therefore makes room for a
    // later figure's twin, but not for an earlier one's.
    int room = LayoutModel::maxFigures - model.count();
    const auto change = [&](FigureId id, const LayoutFigure& before, const LayoutFigure& after) {
        // Figures that end as they began stay out of the edit.
        if (before != after) {
            edit.changed.push_back({id, before, after});
        }
    };
    for (const auto& [id, wanted] : states) {
        const std::optional<LayoutFigure> before = model.figure(id);
        if (!before || taken.contains(id)) {
            continue;
        }
        taken.insert(id);
        LayoutFigure after = wanted;
        const FigureId twin = twins.value(id, 0);
        // A figure can be its own twin with its middle off the line, when its box merely crosses
        // it. Comparing the left edges keeps a purely vertical move from giving such a figure a
        // twin.
        if (twin == id) {
            // Off the line sideways: the figure leaves it and gains a twin.
            const bool leaves =
                after.box.left() != before->box.left() && !symmetry.isOnLine(after.box);
            if (leaves && room > 0) {
                --room;
                gained.push_back(symmetry.mirrored(after));
                ++placed.twinsGained;
            } else if (leaves) {
                // Just the sideways part is undone; the rest of the wanted state stands.
                after.box.moveLeft(before->box.left());
                ++placed.heldOnLine;
            }
            change(id, *before, after);
            continue;
        }
        change(id, *before, after);
        if (twin == 0) {
            continue;
        }
        taken.insert(twin);
        // Relies on currentTwins() naming figures the model holds.
        const LayoutFigure twinBefore = *model.figure(twin);
        // With the axis at 100, a box 20 wide is on the line at left 89 or 90 (offsets -1 and 1),
        // and the pair joins. At 88 the offset is -3, and the twin takes the mirrored place
        // instead.
        if (symmetry.isOnLine(after.box)) {
            // The index is the twin's place before the edit, not adjusted for other removals.
            edit.removed.push_back({twin, model.indexOf(twin), twinBefore});
            ++room;
            ++placed.pairsJoined;
        } else {
            // Where it stands follows; its name stays its own.
            LayoutFigure twinAfter = symmetry.mirrored(after);
            twinAfter.name = twinBefore.name;
            change(twin, twinBefore, twinAfter);
        }
    }
    // Gained twins go to the end of the list as it is after the removals: with 10 figures, one
    // removed and two gained, they get indexes 9 and 10.
    int index = model.count() - int(edit.removed.size());
    for (const LayoutFigure& figure : gained) {
        edit.added.push_back({model.newId(), index++, figure});
    }
    return placed;
}

std::optional<QString> SymmetricPlacement::limitText(const Placed& placed) {
    // One message is given, and a held figure comes before joined pairs.
    if (placed.heldOnLine > 0) {
        return heldOnLineText();
    }
    if (placed.pairsJoined == 1) {
        return QStringLiteral(
            "Симметрия: фигура и её пара сошлись на центральной линии и стали одной фигурой");
    }
    if (placed.pairsJoined > 1) {
        return QStringLiteral("Симметрия: фигуры и их пары сошлись на центральной линии, "
                              "каждая пара стала одной фигурой");
    }
    return std::nullopt;
}

// Independent of limitText(): one placement can give both texts.
std::optional<QString> SymmetricPlacement::noteText(const Placed& placed) {
    if (placed.twinsGained == 1) {
        return QStringLiteral("Симметрия: фигура сошла с центральной линии и получила пару");
    }
    if (placed.twinsGained > 1) {
        return QStringLiteral("Симметрия: фигуры сошли с центральной линии и получили пары");
    }
    return std::nullopt;
}

QString SymmetricPlacement::meetingText() {
    return QStringLiteral("Симметрия: фигура встретила свою пару на центральной линии; "
                          "отпущенные здесь, они станут одной фигурой");
}

// limitText() gives the same words after the move as the drag shows during it.
QString SymmetricPlacement::heldOnLineText() {
    return QStringLiteral("Симметрия: фигура остаётся на центральной линии: на поле нет места "
                          "для её пары (не больше ") +
           QString::number(LayoutModel::maxFigures) + QStringLiteral(" фигур)");
}

QString SymmetricPlacement::annotationOnLineText() {
    return QStringLiteral("Симметрия: пометка на центральной линии отражается сама в себя и "
                          "движется только вдоль линии");
}
