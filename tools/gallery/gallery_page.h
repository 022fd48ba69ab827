#pragma once

#include <QWidget>

class QBoxLayout;

namespace mivo {

// One language's half of the gallery: every kit element, laid out in the direction of the
// locale's language.
class GalleryPage : public QWidget {
    Q_OBJECT

public:
    explicit GalleryPage(const QLocale& locale, QWidget* parent = nullptr);

private:
    // The Persian or the English of a sample text.
    QString _pick(const QString& persian, const QString& english) const;
    // A titled section; gives the layout to fill, one row per call of _row().
    QBoxLayout* _section(const QString& title);
    QBoxLayout* _row(QBoxLayout* section);
    // A widget of fixed width at the start side of the section.
    void _addAtStart(QBoxLayout* section, QWidget* widget);
    // A column of the width at the start side of the section; gives its layout.
    QBoxLayout* _column(QBoxLayout* section, int width);

    void _addTextStyles();
    void _addPalette();
    void _addIcons();
    void _addButtons();
    void _addControls();
    void _addProgress();
    void _addDirectedText();
    void _addLanguageLooks();
    void _addPageElements();
    void _addDisplayElements();
    void _addFields();
    void _addCodeAndDate();
    void _addSelection();
    void _addOverlays();
    void _addPath();
    void _addExamGates();
    void _addSectionList();
    void _addPlusCard();
    void _addBadgeMedals();
    void _addBookCovers();
    void _addStore();
    void _addLongLists();

    bool _persian;
    QBoxLayout* _page;
};

} // namespace mivo
