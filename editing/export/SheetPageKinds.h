#pragma once

#include <QString>

#include <array>
#include <initializer_list>

// The kinds of page the printed document of a layout is made of, in the
// order they come. Each is named as `quorvane --export --pages` names it;
// a kind the document cannot carry yet is listed, so that its name is known
// and refused with a reason rather than taken for a typing error. A new
// kind of page takes a row here and its part in SheetDocument.
enum class SheetPageKind { sheet, setup, players, sight };

struct SheetPageKindRow {
    SheetPageKind kind;
    const char* name;
    // What the pages are, in Russian (UTF-8).
    const char* title;
    // Whether the document can carry pages of the kind.
    bool made;
};

inline constexpr std::array<SheetPageKindRow, 4> kSheetPageKinds{{
    {SheetPageKind::sheet, "sheet", "лист схемы", true},
    {SheetPageKind::setup, "setup", "расстановка для монтажников и список фигур", true},
    {SheetPageKind::players, "players", "страница для игроков «Разбор»", true},
    {SheetPageKind::sight, "sight", "обзор", true},
}};

// Which kinds of page a document carries; they come in the table's order
// whatever order they were asked in.
class SheetPages {
public:
    constexpr SheetPages() = default;
    constexpr SheetPages(std::initializer_list<SheetPageKind> kinds) {
        for (const SheetPageKind kind : kinds) {
            add(kind);
        }
    }

    // The PDF dialog's choice: the sheet, with the set-up pages or without,
    // with the "Обзор" pages or without, with the players' page or without.
    static constexpr SheetPages ofDialog(bool withSetUpPages, bool withSightPages = false,
                                         bool withPlayersPage = false) {
        SheetPages pages{SheetPageKind::sheet};
        if (withSetUpPages) {
            pages.add(SheetPageKind::setup);
        }
        if (withSightPages) {
            pages.add(SheetPageKind::sight);
        }
        if (withPlayersPage) {
            pages.add(SheetPageKind::players);
        }
        return pages;
    }

    constexpr void add(SheetPageKind kind) { bits_ |= bit(kind); }
    constexpr bool has(SheetPageKind kind) const { return (bits_ & bit(kind)) != 0; }
    constexpr bool isEmpty() const { return bits_ == 0; }

    // The row of the kind named so (case matters); none for another name.
    static const SheetPageKindRow* rowNamed(const QString& name) {
        for (const SheetPageKindRow& row : kSheetPageKinds) {
            if (name == QLatin1String(row.name)) {
                return &row;
            }
        }
        return nullptr;
    }

    friend constexpr bool operator==(SheetPages, SheetPages) = default;

private:
    static constexpr unsigned bit(SheetPageKind kind) { return 1u << unsigned(kind); }

    unsigned bits_ = 0;
};
