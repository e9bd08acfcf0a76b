function main() {
    {
        let i = 0;
        while ((i < 3)) {
            console.log(i);
            i += 1;
        }
    }
    {
        let i = 10;
        while ((i > 7)) {
            __tavro_body_0: {
                if ((i == 9)) {
                    break __tavro_body_0;
                }
                try {
                    if ((i == 8)) {
                        break __tavro_body_0;
                    }
                } catch (e) {
                    break __tavro_body_0;
                } finally {
                    console.log("finally");
                }
                const __tavro_switch_0 = i;
                if (__tavro_switch_0 === 10) {
                    break __tavro_body_0;
                }
                else {
                    console.log("default");
                }
                let j = 0;
                while ((j < 2)) {
                    j += 1;
                    continue;
                }
                do {
                    continue;
                } while (false);
            }
            i -= 1;
        }
    }
    let k = 0;
    k = 5;
    while ((k < 7)) {
        console.log(k);
        k += 1;
    }
    ;
    while (true) {
        break;
    }
    ;
    while ((k < 10)) {
        k += 1;
        continue;
    }
    let total = 0;
    {
        let i = 0;
        while ((i < 2)) {
            i += 1;
            total += i;
        }
    }
    console.log(total);
}

if (typeof main === "function") {
    main();
}