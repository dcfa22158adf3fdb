/*
 * Picks the built-in pictures of the field plan, its grid and its legend by length unit, and
 * decodes them from file. The full plan is made of two of them, the plan picture and the unit's
 * grid over it. Nothing is kept between calls, so each one decodes again.
 */
#include "layout/FieldPlanGrid.h"

#include "assets/Artwork.h"

QString FieldPlanGrid::gridPath(LengthUnit unit) {
    return QString::fromLatin1(unit == LengthUnit::feet ? qv::art::kFieldGridFeet
                                                        : qv::art::kFieldGridMetres);
}

QString FieldPlanGrid::displayPath(LengthUnit unit) {
    return QString::fromLatin1(unit == LengthUnit::feet ? qv::art::kFieldMilDisplayFeet
                                                        : qv::art::kFieldMilDisplay);
}

OpaqueOverlay FieldPlanGrid::grid(LengthUnit unit) {
    return OpaqueOverlay(TPNGObject::loadFromFile(gridPath(unit), PngLimits::builtIn()));
}

QString FieldPlanGrid::legendPath(LengthUnit unit) {
    return QString::fromLatin1(unit == LengthUnit::feet ? qv::art::kFieldMilLegendFeet
                                                        : qv::art::kFieldMilLegend);
}

TPNGObject FieldPlanGrid::legend(LengthUnit unit) {
    return TPNGObject::loadFromFile(legendPath(unit), PngLimits::builtIn());
}

TPNGObject FieldPlanGrid::plan(LengthUnit unit) {
    TPNGObject plan =
        TPNGObject::loadFromFile(QString::fromLatin1(qv::art::kFieldMil), PngLimits::builtIn());
    // The overlay is drawn into plan itself, so the picture has to be loaded first.
    grid(unit).layOver(plan);
    return plan;
}
