#include <cstdio>

int main()
{
    std::fprintf(stderr, "tarvo_bin_x64: start-up is not built yet\n");
    return 1;
}
