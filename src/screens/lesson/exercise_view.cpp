#include "screens/lesson/exercise_view.h"

namespace mivo {

// Stand-in until the exercise views land.
ExerciseView::ExerciseView(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {}

void ExerciseView::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
}

} // namespace mivo
