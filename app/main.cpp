// Start-up of the desktop program; the shell grows here.
int main()
{
    return 0;
}
