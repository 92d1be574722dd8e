// velmo-pedidos [URL] [--quit-when-home-painted] [--run-background-tasks]
// Starts the app in its 1024x768 window. A URL of the app's scheme
// (velmopedidos://login?login=...&token=...) logs in by token; when the app already
// runs, a second start hands its URL to the first and ends.

#include "program/AppEntry.h"

int main(int argc, char **argv)
{
    return runVelmoPedidos(argc, argv);
}
