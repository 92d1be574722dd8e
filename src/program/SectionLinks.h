#pragma once

// Installs what one part of the app reaches of another that it cannot include: the
// opening of a saved textile or brochure order from the orders screen and its copy of a
// sent brochure order, the poster promotion form's way onto the brochure menu in
// progress, the storage's link to the brochure order being composed and the brochure's
// documents files that the launch sweeps. The program calls it once at start, before
// any screen or background run; the tests of those roads call it as the program does.
void installSectionLinks();
