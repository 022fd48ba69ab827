#pragma once

namespace mivo {

// Entry point of the application module: the host program hands over its arguments and
// returns what this returns.
int main(int argc, char** argv);

} // namespace mivo
