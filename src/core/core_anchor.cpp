// Keeps velmo_core a real archive while its areas are added one by one.
