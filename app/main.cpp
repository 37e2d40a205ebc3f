/*
 * Runs the application with its default options and returns its exit code.
 */
#include "Application.h"

int main(int argc, char* argv[]) {
    return folvan::runApplication(argc, argv);
}
