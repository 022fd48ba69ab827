#include "app/main.h"

int main(int argc, char** argv) {
    return mivo::main(argc, argv);
}
