// Brimvale entry point. The application window is not part of the build yet: the program says so
// and ends, so that the set-up command shows that everything else built.
#include <iostream>

int main()
{
    std::cout << "Brimvale: the signal-processing library and its tools are built; "
                 "the application window is not available yet." << std::endl;
    return 0;
}
