#pragma once

// The registrars of the orders screen and what is done with a sent order: each registers
// its screens with the Storyboard factory by storyboard name and identifier (the program
// calls them all, src/program/AllScenes.cpp).
void registerAfterSalesScenes();
void registerDemandQrScenes();
void registerOrdersScenes();
