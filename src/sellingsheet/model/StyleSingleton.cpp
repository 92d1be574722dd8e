/*
 * Makes one instance at the first shared() call and returns it thereafter.
 */
#include "sellingsheet/model/StyleSingleton.h"

StyleSingleton &StyleSingleton::shared()
{
    static StyleSingleton instance;
    return instance;
}
