/*
 * A sample program that prints one greeting line and returns 0.
 */
#include <iostream>

int main()
{
    std::cout << "Hello, world!\n";
    return 0;
}
