#pragma once

#include <QtGlobal>

// Degrees per rotation step of a figure: eight steps make a whole turn.
inline constexpr quint16 figureAngleStep = 45;
inline constexpr quint8 figureStepsPerTurn = 8;
