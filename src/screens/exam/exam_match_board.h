#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class ExamText;

// A dot of the match board: the side of its column and its row there (0-based).
struct MatchDot {
    enum class Side { left, right };
    Side side = Side::left;
    int row = 0;

    bool operator==(const MatchDot&) const = default;
};

// The answer input of a matching exam item: the left texts in a left column, the options in a
// right column, a dot beside each text at the inner edge of its column, and curved wires between
// the linked dots. A link is made by tapping two dots of different sides in turn or by dragging
// from one dot to the other; dragging a dot off into empty space removes its link. From the
// keyboard, the arrows move between the dots, Space or Enter taps one and Delete unlinks it.
// Screen readers hear each item (ExamMatchBoardAccessible), the one the arrows are on focused.
//
// It keeps no answer: it draws the pairs (left text -> option text) it is given and reports each
// change with a new map. Its geometry is the same in both directions: the left texts are on the
// physical left.
class ExamMatchBoard : public QWidget {
    Q_OBJECT

public:
    using Pairs = QMap<QString, QString>;

    struct Inputs {
        QStringList leftItems = {};
        QStringList rightOptions = {};
        Pairs pairs = {};
        bool enabled = true;
        std::function<void(const Pairs&)> onChanged = {};
    };

    static constexpr int cellHeight = 52;
    static constexpr int rowGap = 12;
    static constexpr int pitch = cellHeight + rowGap;
    // A release farther than this from the press is a drag, nearer a tap.
    static constexpr qreal dragThreshold = 6;

    explicit ExamMatchBoard(Inputs inputs, QWidget* parent = nullptr);
    ~ExamMatchBoard() override;

    void setInputs(Inputs inputs);
    bool isInputEnabled() const { return _inputs.enabled; }

    // The gap between the columns and the width of each for a board of the width.
    static qreal gutterFor(qreal width);
    static qreal columnWidthFor(qreal width);
    // Rows: the longer side, at least one; the board is exactly this tall.
    int rowCount() const;
    int boardHeight() const;

    // For each left row, the right row it is linked to. Equal option texts are handed out top to
    // bottom; a value that matches no free option gives no link.
    QList<std::optional<int>> links() const;
    // The dot whose row band and half of the board hold the point (the whole cell and half of the
    // gutter belong to it), on the side `only` when given.
    std::optional<MatchDot> hit(QPointF at, std::optional<MatchDot::Side> only = {}) const;
    QPointF leftDot(int row) const;
    QPointF rightDot(int row) const;
    QPointF dotCentre(const MatchDot& dot) const;
    // The cell of the dot's text.
    QRectF cellRect(const MatchDot& dot) const;

    // The items one after another: the left texts, then the options.
    int itemCount() const;
    MatchDot dotAt(int index) const;
    int indexOf(const MatchDot& dot) const;
    QString itemText(const MatchDot& dot) const;
    // The dot linked to this one, if any.
    std::optional<MatchDot> partnerOf(const MatchDot& dot) const;
    // What screen readers hear of the dot's pair, in the interface's language; empty when it has
    // none.
    QString pairedText(const MatchDot& dot) const;
    // A tap on the dot from outside the board (a screen reader's press), while it takes input.
    void activate(const MatchDot& dot);
    // The wire between two points: one cubic curve with both control points on the vertical
    // halfway between them.
    static QPainterPath wire(QPointF from, QPointF to);

    // The dot a tap chose, waiting for a dot of the other side.
    const std::optional<MatchDot>& selected() const { return _selected; }
    // The dot the keyboard is on.
    const MatchDot& keyboardDot() const { return _keyDot; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ExamMatchBoardAccessible;

    int _count(MatchDot::Side side) const;
    void _tap(const MatchDot& dot);
    void _join(const MatchDot& a, const MatchDot& b);
    void _connect(int left, int right);
    void _clear(const MatchDot& dot);
    void _cancel();
    void _build();
    void _placeTexts();
    void _paintDot(QPainter& painter, const MatchDot& dot, bool linked) const;
    // The board's own name and how to use it from the keyboard.
    void _name();
    // Tells screen readers which item the arrows are on, and that items' states changed.
    void _announceFocus();
    void _announceStates();
    QAccessibleInterface* _itemNode(int index) const;
    void _dropItemNodes();

    Inputs _inputs;
    QList<ExamText*> _texts; // the left texts, then the right ones
    std::optional<MatchDot> _selected;
    std::optional<MatchDot> _dragFrom;
    std::optional<QPointF> _dragStart;
    std::optional<QPointF> _dragAt;
    MatchDot _keyDot;
    mutable QHash<int, QAccessible::Id> _itemNodes;
    // Each item's chosen state and partner as screen readers last heard them.
    QList<std::pair<bool, int>> _heard;
};

} // namespace mivo
