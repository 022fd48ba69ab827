#pragma once

#include "services/records/tutor_submission.h"

#include <QWidget>

namespace mivo {

class AppStrings;
class DirectedText;
class TutorGlyph;

// Where a submission stands: on the fill of its tone, a glyph for the state, the status text and
// a line on what comes next (approved, changes asked for, or the date the review is due). Screen
// readers hear it when it shows.
class SubmissionStatusBanner : public QWidget {
    Q_OBJECT

public:
    SubmissionStatusBanner(const TutorSubmission& submission, const AppStrings& strings,
                           QWidget* parent = nullptr);

    const QColor& fill() const { return _fill; }
    TutorGlyph* glyph() const { return _glyph; }
    QString statusText() const;
    QString detailText() const;
    // The banner is to take the keyboard focus as it shows (in place of a form that went): it is
    // heard as the focus reaches it, and not announced as well. Before it shows.
    void setHeardByFocus();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill;
    TutorGlyph* _glyph;
    DirectedText* _status;
    DirectedText* _detail;
};

} // namespace mivo
