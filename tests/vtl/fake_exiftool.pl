#!/usr/bin/perl
# Plays a misbehaving metadata tool in stay-open mode. FAKE_EXIFTOOL_MODE chooses the behaviour:
#   canned        answers every command with the bytes of the file FAKE_EXIFTOOL_REPLY
#   split         answers with one tag line and a marker split across two writes
#   silent        never answers, but leaves on the close command
#   die_once      ends without answering the first command of the first run (FAKE_EXIFTOOL_STATE marks it)
#   ignore_close  answers nothing, ignores the close command and the termination signal
#   slow_close    answers nothing, ignores the close command, but ends on the termination signal
#   echo          answers every command with its last argument line as the tag Echo
#   hang          like echo, but hangs for good on a command that names FAKE_EXIFTOOL_HANG
#   write         writes in place as the real tool does: the bytes of FAKE_EXIFTOOL_NEW go to NAME_exiftool_tmp,
#                 are copied over the file, which is truncated, and the temporary file is deleted. Once
#                 (FAKE_EXIFTOOL_STATE marks it) it dies at the moment FAKE_EXIFTOOL_DIE_AT names: "temporary" (half
#                 of the temporary file written), "copy" (half of the copy back done), "copied" (the copy done,
#                 the temporary file still there), "deleted" (all done but the answer), "copy_locked" (as "copy",
#                 but the file is made read-only, and immutable for root, first). FAKE_EXIFTOOL_DIE_HOW "hang"
#                 hangs there instead of ending. Other commands get the answer "-File:FileType=JPEG" (as JSON
#                 when they ask for it with -j). With FAKE_EXIFTOOL_HOLD naming a file, the write numbered
#                 FAKE_EXIFTOOL_HOLD_WRITE (1 when unset) stops halfway through its copy back (or, with
#                 FAKE_EXIFTOOL_HOLD_AT "temporary", once the temporary file is written and before the file is
#                 opened), writes the path of the file it writes into the hold file, and goes on once a test has
#                 deleted it. With FAKE_EXIFTOOL_ERROR set, every write ends by reporting that error for the
#                 file, as the tool reports a failed write, after the whole copy back or, with FAKE_EXIFTOOL_ERROR_AT
#                 "copy", after half of it (the file cut there).
# FAKE_EXIFTOOL_PID, if set, names a file that receives the process id; FAKE_EXIFTOOL_SEEN one that receives a
# line for every command read (its number) and for the close command ("close"), so that tests can wait for them.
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

sub seen {
    my $seen = $ENV{FAKE_EXIFTOOL_SEEN} or return;
    open(my $fh, '>>', $seen) or die;
    print $fh "$_[0]\n";
    close($fh);
}

my $previous = '';
my (@arguments, @echo4);

sub done_echo {
    print STDERR "$_\n" for @echo4;
    @echo4 = ();
}
while (my $line = <STDIN>) {
    chomp $line;
    if ($previous eq '-stay_open' && $line eq '0') {
        seen('close');
        exit 0 unless $mode eq 'ignore_close' || $mode eq 'slow_close';
    }
    $previous = $line;
    if ($line !~ /^-execute(\d*)$/) {
        push @arguments, $line if $line ne '';
        next;
    }
    my $id = $1;
    seen($id);
    # The texts of -echo2 go to standard error as the command is read, those of -echo4 once it is done.
    my (@command_arguments, @echo2);
    @echo4 = ();
    while (@arguments) {
        my $argument = shift @arguments;
        if ($argument =~ /^-echo([24])$/ && @arguments) {
            push @{$1 eq '2' ? \@echo2 : \@echo4}, shift @arguments;
        } else {
            push @command_arguments, $argument;
        }
    }
    my $last = @command_arguments ? $command_arguments[-1] : '';
    my $command = join("\n", @command_arguments);
    print STDERR "$_\n" for @echo2;
    if ($mode eq 'hang' && index($command, $ENV{FAKE_EXIFTOOL_HANG}) >= 0) {
        sleep 600;
        exit 0;
    }
    done_echo() unless $mode eq 'write';
    if ($mode eq 'echo' || $mode eq 'hang') {
        print "-Echo=$last\n{ready$id}\n";
    } elsif ($mode eq 'canned') {
        open(my $fh, '<:raw', $ENV{FAKE_EXIFTOOL_REPLY}) or die;
        local $/;
        print <$fh>;
        print "{ready$id}\n";
    } elsif ($mode eq 'split') {
        print "-Answer=$id\n{rea";
        usleep(100_000);
        print "dy$id}\n";
    } elsif ($mode eq 'write') {
        if (grep { $_ eq '-overwrite_original_in_place' } @command_arguments) {
            write_in_place($command_arguments[0], $id);
        } else {
            done_echo();
            if (grep { $_ eq '-j' } @command_arguments) {
                print "[{\"SourceFile\": \"$last\", \"File:FileType\": \"JPEG\"}]\n{ready$id}\n";
            } else {
                print "-File:FileType=JPEG\n{ready$id}\n";
            }
        }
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
sub end_here {
    sleep 600 if ($ENV{FAKE_EXIFTOOL_DIE_HOW} // '') eq 'hang';
    exit 9;
}

my $writes = 0;

sub held_write {
    return 0 unless $ENV{FAKE_EXIFTOOL_HOLD};
    return ++$writes == ($ENV{FAKE_EXIFTOOL_HOLD_WRITE} // 1);
}

# Waits, for a minute at most, until the hold file that names the file is gone.
sub hold {
    my ($file) = @_;
    my $hold = $ENV{FAKE_EXIFTOOL_HOLD};
    open(my $fh, '>', "$hold.part") or die;
    print $fh "$file\n";
    close($fh);
    rename("$hold.part", $hold) or die;
    for (1 .. 6000) {
        last unless -e $hold;
        usleep(10_000);
    }
}

sub write_in_place {
    my ($file, $id) = @_;
    my $temporary = "${file}_exiftool_tmp";
    if (-e $temporary) {
        print STDERR "Error: Temporary file already exists: $temporary\n";
        done_echo();
        print "    0 image files updated\n    1 files weren't updated due to errors\n{ready$id}\n";
        return;
    }
    open(my $in, '<:raw', $ENV{FAKE_EXIFTOOL_NEW}) or die;
    my $new = do { local $/; <$in> };
    close($in);
    my $half = int(length($new) / 2);
    my $state = $ENV{FAKE_EXIFTOOL_STATE};
    my $die_at = ($state && !-e $state) ? $ENV{FAKE_EXIFTOOL_DIE_AT} : 'never';
    if ($die_at ne 'never') {
        open(my $mark, '>', $state) or die;
        close($mark);
    }

    open(my $out, '>:raw', $temporary) or die;
    print $out ($die_at eq 'temporary' ? substr($new, 0, $half) : $new);
    close($out);
    end_here() if $die_at eq 'temporary';
    my $held = held_write();
    my $hold_at = $ENV{FAKE_EXIFTOOL_HOLD_AT} // 'copy';
    hold($file) if $held && $hold_at eq 'temporary';

    open(my $original, '+<:raw', $file) or die;
    my $cut_off = $die_at eq 'copy' || $die_at eq 'copy_locked';
    if ($held && $hold_at eq 'copy') {
        print $original substr($new, 0, $half);
        $original->flush();
        hold($file);
        print $original substr($new, $half);
    } else {
        print $original ($cut_off ? substr($new, 0, $half) : $new);
    }
    if ($cut_off) {
        close($original);
        if ($die_at eq 'copy_locked') {
            chmod(0444, $file);
            system('chattr', '+i', $file) if $> == 0;
        }
        end_here();
    }
    my $error = $ENV{FAKE_EXIFTOOL_ERROR};
    my $copied = ($error && ($ENV{FAKE_EXIFTOOL_ERROR_AT} // '') eq 'copy') ? $half : length($new);
    truncate($original, $copied);
    close($original);
    if ($error) {
        unlink($temporary);
        print STDERR "$error - $file\n";
        done_echo();
        print "    0 image files updated\n    1 files weren't updated due to errors\n{ready$id}\n";
        return;
    }
    end_here() if $die_at eq 'copied';
    unlink($temporary);
    end_here() if $die_at eq 'deleted';
    done_echo();
    print "    1 image files updated\n{ready$id}\n";
}

# Like the real tool, keep running when standard input closes (for a bounded time here).
sleep 60;
exit 0;
