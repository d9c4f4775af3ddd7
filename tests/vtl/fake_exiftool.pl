#!/usr/bin/perl
# Plays a misbehaving metadata tool in stay-open mode. FAKE_EXIFTOOL_MODE chooses the behaviour:
#   canned        answers every command with the bytes of the file FAKE_EXIFTOOL_REPLY
#   split         answers with one tag line and a marker split across two writes
#   silent        never answers, but leaves on the close command
#   die_once      ends without answering the first command of the first run (FAKE_EXIFTOOL_STATE marks it)
#   ignore_close  answers nothing, ignores the close command and the termination signal
# FAKE_EXIFTOOL_PID, if set, names a file that receives the process id.
use strict;
use warnings;
use IO::Handle;
use Time::HiRes qw(usleep);

STDOUT->autoflush(1);
my $mode = $ENV{FAKE_EXIFTOOL_MODE} // 'canned';
if (my $pidfile = $ENV{FAKE_EXIFTOOL_PID}) {
    open(my $fh, '>', $pidfile) or die;
    print $fh "$$\n";
    close($fh);
}
$SIG{TERM} = 'IGNORE' if $mode eq 'ignore_close';

my $previous = '';
while (my $line = <STDIN>) {
    chomp $line;
    if ($previous eq '-stay_open' && $line eq '0') {
        exit 0 unless $mode eq 'ignore_close';
    }
    $previous = $line;
    next unless $line =~ /^-execute(\d*)$/;
    my $id = $1;
    if ($mode eq 'canned') {
        open(my $fh, '<:raw', $ENV{FAKE_EXIFTOOL_REPLY}) or die;
        local $/;
        print <$fh>;
        print "{ready$id}\n";
    } elsif ($mode eq 'split') {
        print "-Answer=$id\n{rea";
        usleep(100_000);
        print "dy$id}\n";
    } elsif ($mode eq 'die_once') {
        my $state = $ENV{FAKE_EXIFTOOL_STATE};
        if (!-e $state) {
            open(my $fh, '>', $state) or die;
            close($fh);
            exit 3;
        }
        print "-Answer=$id\n{ready$id}\n";
    }
}
# Like the real tool, keep running when standard input closes (for a bounded time here).
sleep 60;
exit 0;
