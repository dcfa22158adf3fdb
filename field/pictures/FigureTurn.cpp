/*
 * Turns the master first and shrinks it afterwards, so the size is compared with the turned
 * picture's.
 */
#include "field/pictures/FigureTurn.h"

#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

TPNGObject shownFigurePicture(const TPNGObject& master, int nominalSide, int step) {
    TPNGObject picture = master;
    const int turn = step % figureStepsPerTurn;
    if (turn > 0) {
        RotatePicture(picture, static_cast<long double>(turn) * figureAngleStep);
    }
    // For a nominal side of 40, step 9 is turn 1 and gives a box of 57.
    const int side = figureBoxSide(nominalSide, turn);
    if (picture.width() > side && picture.height() > side) {
        ScalePicture(picture, side, side);
    }
    return picture;
}
