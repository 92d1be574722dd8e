/*
 * Holds the one shared instance, built on the first call.
 */
#include "sellingsheet/editing/StyleSingleton.h"

StyleSingleton &StyleSingleton::shared()
{
    static StyleSingleton instance;
    return instance;
}
