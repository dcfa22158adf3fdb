#pragma once

#include <QtGlobal>

// A placed figure's identity for as long as the layout is edited: undo steps,
// the selection and the clipboard name figures by it, never by their place
// in the list, which deleting shifts. A figure that an undo brings back
// takes its identity back. 0 names no figure.
using FigureId = quint32;
